#ifndef DASHBRIDGE_OBSERVE_ACTIONS_H_
#define DASHBRIDGE_OBSERVE_ACTIONS_H_

#include <vector>

#include "base/action.h"
#include "base/command_result.h"
#include "binding/browser_bridge.h"
#include "observe/navigation_controls.h"
#include "observe/observation_pass.h"
#include "observe/page_state.h"

namespace dashbridge {

/// The navigation actions the observed page offers, in the order "websites",
/// "collaborations", "next-page". The two list actions need a signed-in list page.
std::vector<Action> availableActions(const NavigationControls& controls, const PageState& state);

/// Presses the control of `action` after checking that the browser still shows the
/// observed page. Throws action when `action` is not among the pass's
/// `actions` or the press is refused, browserChanged when the web area or URL changed, and what
/// `area` throws.
PressResult press(BrowserBridge& bridge, const ObservationPass& pass, Action action);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_ACTIONS_H_
