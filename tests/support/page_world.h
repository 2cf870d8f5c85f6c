#ifndef DASHBRIDGE_TESTS_SUPPORT_PAGE_WORLD_H_
#define DASHBRIDGE_TESTS_SUPPORT_PAGE_WORLD_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "binding/provider_url.h"
#include "platform/simulated/simulated_desktop.h"
#include "platform/simulated/world_file.h"

// Fixtures for tests that need a browser showing one page: the page is written as a
// JSON array of elements in the world-file form, so a test reads like the page.

namespace dashbridge {

/// The default browser of page worlds and its process.
inline constexpr std::string_view kPageBrowser = "org.example.browser";
inline constexpr int kPageBrowserPid = 501;

/// "https://<dashboardHost><path>", e.g. dashboardUrl("/websites/list").
inline std::string dashboardUrl(std::string_view path) {
  return "https://" + std::string(dashboardHost) + std::string(path);
}

/// "https://<loginHost><path>".
inline std::string loginUrl(std::string_view path) {
  return "https://" + std::string(loginHost) + std::string(path);
}

/// The world text of pageDesktop(), for tests that change it before loading. The
/// window's elements have the ids "browser", "window", "tabStrip", "selectedTab" and
/// "webArea"; the page is named "page".
inline std::string pageWorldText(std::string_view url, std::string_view contentJson,
                                 bool busy = false) {
  using nlohmann::json;
  std::string browser = json(kPageBrowser).dump();
  std::string pid = std::to_string(kPageBrowserPid);
  return R"({"format": 1,
    "defaultBrowser": {"location": "/Applications/Browser.app", "bundleIdentifier": )" +
         browser + R"(},
    "frontmost": {"bundleIdentifier": )" +
         browser + R"(, "pid": )" + pid + R"(},
    "applications": [{"pid": )" +
         pid + R"(, "element":
      {"id": "browser", "role": "AXApplication", "focusedWindow": "window", "children": [
        {"id": "window", "role": "AXWindow", "children": [
          {"id": "tabStrip", "role": "AXTabGroup", "children": [
            {"id": "selectedTab", "role": "AXRadioButton", "selected": true}]},
          {"id": "webArea", "role": "AXWebArea", "showsPage": true}]}]}}],
    "pages": {"page": {"url": )" +
         json(url).dump() + R"(, "busy": )" + (busy ? "true" : "false") + R"(, "children": )" +
         std::string(contentJson) + R"(}},
    "page": "page"})";
}

/// A desktop whose default browser is frontmost with one focused window: a tab strip
/// with one selected tab, and a web area showing the page at `url` whose children are
/// the elements of `contentJson`. Throws WorldFileError for a bad fixture.
inline std::unique_ptr<SimulatedDesktop> pageDesktop(std::string_view url,
                                                     std::string_view contentJson,
                                                     bool busy = false) {
  return loadWorld(pageWorldText(url, contentJson, busy));
}

/// The id of the element with world-file id `name`; throws when there is none, so a
/// typo in a test fails loudly.
inline SimulatedDesktop::ElementId elementId(const SimulatedDesktop& desktop,
                                             std::string_view name) {
  std::optional<SimulatedDesktop::ElementId> id = desktop.idNamed(name);
  if (!id) throw WorldFileError("no element has the id " + std::string(name));
  return *id;
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_SUPPORT_PAGE_WORLD_H_
