#ifndef DASHBRIDGE_OBSERVE_ACTIONS_H_
#define DASHBRIDGE_OBSERVE_ACTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/result_dictionary.h"
#include "binding/browser_bridge.h"
#include "observe/navigation_controls.h"
#include "observe/observation.h"
#include "observe/page_state.h"

namespace dashbridge {

/// The navigation actions the observed page offers, in the order "websites",
/// "collaborations", "next-page". The two list actions need a signed-in list page.
std::vector<std::string> availableActions(const NavigationControls& controls,
                                          const PageState& state);

/// Presses the control of `action` after checking that the browser still shows the
/// observed page: {"clicked": true}. Throws action when `action` is not among the page's
/// `actions` or the press is refused, browserChanged when the web area or URL changed, and what
/// `area` throws.
ResultDictionary press(BrowserBridge& bridge, const ShownPage& page,
                       const NavigationControls& controls, const std::vector<std::string>& actions,
                       std::string_view action);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_ACTIONS_H_
