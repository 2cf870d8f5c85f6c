#ifndef DASHBRIDGE_OBSERVE_OBSERVE_H_
#define DASHBRIDGE_OBSERVE_OBSERVE_H_

#include "base/action.h"
#include "base/command_result.h"
#include "binding/browser_bridge.h"

namespace dashbridge {

/// Reads the page `bridge` finds and reports it (Action::observe, a PageReport) or presses
/// one of its navigation controls (the three others, a PressResult). Throws what the
/// pass, the report or the press throws; focus or limit when the reads were cut short.
CommandResult observe(BrowserBridge& bridge, Action action);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_OBSERVE_H_
