#ifndef DASHBRIDGE_TESTS_OBSERVE_OBSERVED_PAGE_H_
#define DASHBRIDGE_TESTS_OBSERVE_OBSERVED_PAGE_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/action.h"
#include "base/bridge_error.h"
#include "binding/browser_bridge.h"
#include "observe/observation_pass.h"
#include "observe/page_parts.h"
#include "support/page_world.h"

// The observation tests' fixture: an opened bridge on a browser showing one page, the
// page's content built from page parts so a test reads like the page.

namespace dashbridge {

/// One observation pass over the page, every phase's result kept for the tests to look
/// into.
using Observation = ObservationPass;

/// The names of `actions`, as a reply gives them.
inline std::vector<std::string> actionNames(const std::vector<Action>& actions) {
  std::vector<std::string> names;
  for (Action action : actions) names.emplace_back(actionName(action));
  return names;
}

struct ObservedPage {
  /// `content` is the web area's children, as world-file elements.
  ObservedPage(std::string_view url, const page_parts::Elements& content, bool busy = false)
      : desktop(pageDesktop(url, nlohmann::json(content).dump(), busy)),
        platform(desktop->platform()),
        bridge(platform) {
    bridge.open();
    desktop->clearCalls();
  }

  Observation observe() { return Observation(bridge); }

  /// The world-file id of the element a node was copied from.
  std::string idOf(const Node* node) const {
    if (node == nullptr) return "none";
    return desktop->element(*desktop->idOf(node->element())).name;
  }

  std::unique_ptr<SimulatedDesktop> desktop;
  Platform platform;
  BrowserBridge bridge;
};

/// The reason `call` fails with, or "" when it returns.
inline std::string reasonOf(const std::function<void()>& call) {
  try {
    call();
  } catch (BridgeError error) {
    return std::string(reasonText(error));
  }
  return "";
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_OBSERVE_OBSERVED_PAGE_H_
