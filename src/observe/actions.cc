#include "observe/actions.h"

#include <algorithm>

#include "base/bridge_error.h"

namespace dashbridge {
namespace {

const Node* actionTarget(const NavigationControls& controls, Action action) {
  switch (action) {
    case Action::websites:
      return controls.websitesControl;
    case Action::collaborations:
      return controls.collaborationsControl;
    case Action::nextPage:
      return controls.nextPageControl;
    case Action::open:
    case Action::observe:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

std::vector<Action> availableActions(const NavigationControls& controls, const PageState& state) {
  std::vector<Action> actions;
  // On either website list the "Websites" entry leads nowhere new.
  if (controls.websitesControl != nullptr && !state.inList) actions.push_back(Action::websites);
  if (state.signedIn) {
    if (controls.collaborationsControl != nullptr) actions.push_back(Action::collaborations);
    if (controls.nextPageControl != nullptr) actions.push_back(Action::nextPage);
  }
  return actions;
}

PressResult press(BrowserBridge& bridge, const ObservationPass& pass, Action action) {
  const ShownPage& page = pass.page;
  const std::vector<Action>& actions = pass.actions;
  const Node* target = actionTarget(pass.controls, action);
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
  return {};
}

}  // namespace dashbridge
