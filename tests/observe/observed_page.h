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
#include "support/page_world.h"

// The observation tests' fixture: an opened bridge on a browser showing one page, with
// the page's pieces written as world-file JSON so a test reads like the page.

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
  ObservedPage(std::string_view url, std::string_view contentJson, bool busy = false)
      : desktop(pageDesktop(url, contentJson, busy)),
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

/// A navigation landmark labelled `label` holding `children` (a JSON list body).
inline std::string navigation(std::string_view label, std::string_view children) {
  return R"({"role": "AXGroup", "subrole": "AXLandmarkNavigation", "description": ")" +
         std::string(label) + R"(", "children": [)" + std::string(children) + "]}";
}

/// A link with the id, title and URL given; no "url" key when `url` is empty.
inline std::string link(std::string_view id, std::string_view title, std::string_view url,
                        std::string_view more = "") {
  std::string text = R"({"id": ")" + std::string(id) + R"(", "role": "AXLink", "title": ")" +
                     std::string(title) + '"';
  if (!url.empty()) text += R"(, "url": ")" + std::string(url) + '"';
  if (!more.empty()) text += ", " + std::string(more);
  return text + "}";
}

/// The site navigation with a valid "Websites" entry of id "websites".
inline std::string siteNavigation() {
  return navigation("Main", link("websites", "Websites", dashboardUrl("/websites/list")));
}

/// The list tab group: a selected "Websites" tab and a "Collaborations" tab of id
/// "collaborations" whose link is `collaborationsUrl` (none when empty).
inline std::string listTabs(
    const std::string& collaborationsUrl = dashboardUrl("/websites/collaborations")) {
  return R"({"role": "AXTabGroup", "children": [)" +
         link("websitesTab", "Websites", dashboardUrl("/websites/list"), R"("selected": true)") +
         ", " + link("collaborations", "Collaborations", collaborationsUrl) + "]}";
}

/// The list pagination holding `controls`.
inline std::string pagination(std::string_view controls) {
  return navigation("Pagination", controls);
}

/// A button with the id and title given.
inline std::string button(std::string_view id, std::string_view title, std::string_view more = "") {
  std::string text = R"({"id": ")" + std::string(id) + R"(", "role": "AXButton", "title": ")" +
                     std::string(title) + '"';
  if (!more.empty()) text += ", " + std::string(more);
  return text + "}";
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_OBSERVE_OBSERVED_PAGE_H_
