#ifndef DASHBRIDGE_OBSERVE_RUN_COMMAND_H_
#define DASHBRIDGE_OBSERVE_RUN_COMMAND_H_

#include "base/action.h"
#include "base/command_result.h"
#include "binding/browser_bridge.h"

namespace dashbridge {

/// Carries out one command on `bridge`, for the command loop, the MCP tools and the walk
/// alike: "open" launches the browser, every other action observes the page. Throws the
/// command's failure.
CommandResult runCommand(BrowserBridge& bridge, Action action);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_RUN_COMMAND_H_
