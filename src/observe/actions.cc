#include "observe/actions.h"

#include <algorithm>

#include "base/bridge_error.h"

namespace dashbridge {
namespace {

const Node* actionTarget(const Observation& observation, std::string_view action) {
  if (action == "websites") return observation.websitesControl;
  if (action == "collaborations") return observation.collaborationsControl;
  if (action == "next-page") return observation.nextPageControl;
  return nullptr;
}

}  // namespace

std::vector<std::string> availableActions(const Observation& observation) {
  std::vector<std::string> actions;
  // On either website list the "Websites" entry leads nowhere new.
  if (observation.websitesControl != nullptr && !observation.inList) {
    actions.push_back("websites");
  }
  if (observation.signedIn) {
    if (observation.collaborationsControl != nullptr) actions.push_back("collaborations");
    if (observation.nextPageControl != nullptr) actions.push_back("next-page");
  }
  return actions;
}

ResultDictionary press(BrowserBridge& bridge, const Observation& observation,
                       const std::vector<std::string>& actions, std::string_view action) {
  const Node* target = actionTarget(observation, action);
  if (std::find(actions.begin(), actions.end(), action) == actions.end() ||
      target == nullptr) {
    throw BridgeError::action;
  }
  // The page must not have changed since it was read.
  PageArea page = bridge.area();
  AccessibilityServices& services = bridge.platform().accessibility;
  if (!services.equal(page.webArea, observation.webArea) ||
      !(page.url == observation.pageURL)) {
    throw BridgeError::browserChanged;
  }
  if (services.press(target->element()) != 0) throw BridgeError::action;
  return {{"clicked", true}};
}

}  // namespace dashbridge
