#include "observe/actions.h"

#include <algorithm>

#include "base/bridge_error.h"

namespace dashbridge {
namespace {

const Node* actionTarget(const NavigationControls& controls, std::string_view action) {
  if (action == "websites") return controls.websitesControl;
  if (action == "collaborations") return controls.collaborationsControl;
  if (action == "next-page") return controls.nextPageControl;
  return nullptr;
}

}  // namespace

std::vector<std::string> availableActions(const NavigationControls& controls,
                                          const PageState& state) {
  std::vector<std::string> actions;
  // On either website list the "Websites" entry leads nowhere new.
  if (controls.websitesControl != nullptr && !state.inList) actions.push_back("websites");
  if (state.signedIn) {
    if (controls.collaborationsControl != nullptr) actions.push_back("collaborations");
    if (controls.nextPageControl != nullptr) actions.push_back("next-page");
  }
  return actions;
}

ResultDictionary press(BrowserBridge& bridge, const ShownPage& page,
                       const NavigationControls& controls, const std::vector<std::string>& actions,
                       std::string_view action) {
  const Node* target = actionTarget(controls, action);
  if (std::find(actions.begin(), actions.end(), action) == actions.end() || target == nullptr) {
    throw BridgeError::action;
  }
  // The page must not have changed since it was read.
  PageArea now = bridge.area();
  AccessibilityServices& services = bridge.platform().accessibility;
  if (!services.equal(now.webArea, page.webArea) || !(now.url == page.url)) {
    throw BridgeError::browserChanged;
  }
  if (services.press(target->element()) != 0) throw BridgeError::action;
  return {{"clicked", true}};
}

}  // namespace dashbridge
