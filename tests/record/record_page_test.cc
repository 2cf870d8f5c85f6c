// The recorder over the simulated desktop: a world recorded from every page of every
// example replays to the same replies, the recording makes the very reads "observe"
// makes, and what an entry field holds never reaches the world file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_loop.h"
#include "platform/roles.h"
#include "platform/simulated/world_file.h"
#include "record/record_page.h"
#include "support/example_sessions.h"
#include "support/page_world.h"

namespace dashbridge {
namespace {

using Json = nlohmann::json;

const std::string kSession = "{\"action\":\"open\"}\n{\"action\":\"observe\"}\n";

std::string replies(SimulatedDesktop& desktop) {
  std::istringstream in(kSession);
  std::ostringstream out;
  Platform platform = desktop.platform();
  runBridge(in, out, platform);
  return out.str();
}

// Every call but opening the start URL, which the recorder never passes on.
std::vector<std::string> callsBesidesOpen(const SimulatedDesktop& desktop) {
  std::vector<std::string> calls;
  for (const SimulatedDesktop::Call& call : desktop.calls()) {
    if (call.operation == "open") continue;
    calls.push_back(call.operation + " " + call.element + " " + call.argument);
  }
  return calls;
}

// The desktop of an example with `page` shown, or as it starts when `page` is empty.
std::unique_ptr<SimulatedDesktop> exampleOn(const std::string& example, const std::string& page) {
  std::unique_ptr<SimulatedDesktop> desktop =
      loadWorldFile((kExamplesFolder / example / "world.json").string());
  if (!page.empty()) desktop->currentPage = page;
  desktop->beforeRead = nullptr;  // the timeline of a scripted world stays still
  return desktop;
}

class RecordPageTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordPageTest, EveryPageReplaysToTheSameReplies) {
  std::vector<std::string> pages = {""};
  std::unique_ptr<SimulatedDesktop> world = exampleOn(GetParam(), "");
  for (const auto& [name, page] : world->pages) pages.push_back(name);
  for (const std::string& page : pages) {
    SCOPED_TRACE("page " + page);
    std::unique_ptr<SimulatedDesktop> live = exampleOn(GetParam(), page);
    Platform platform = live->platform();
    std::string recorded = recordPage(platform);
    std::vector<std::string> recordedCalls = callsBesidesOpen(*live);

    std::unique_ptr<SimulatedDesktop> bridged = exampleOn(GetParam(), page);
    std::string expected = replies(*bridged);
    EXPECT_EQ(recordedCalls, callsBesidesOpen(*bridged));

    std::unique_ptr<SimulatedDesktop> replayed;
    ASSERT_NO_THROW(replayed = loadWorld(recorded)) << recorded;
    EXPECT_EQ(replies(*replayed), expected);
    // The replay reads nothing the recording does not hold.
    EXPECT_EQ(replayed->count("copy", "?"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, RecordPageTest, ::testing::ValuesIn(exampleSessionNames()),
                         [](const auto& info) { return exampleTestName(info.param); });

// Gives every entry field of a world's trees a title, value and description of `text`.
void fillEntryFields(Json& element, const std::string& text) {
  if (element.is_object()) {
    Json role = element.value("role", Json());
    if (role.is_string() && isTextEntryRole(role.get<std::string>())) {
      element["title"] = text;
      element["value"] = text;
      element["description"] = text;
      if (element.contains("attributes")) element["attributes"].erase("AXValue");
    }
  }
  if (element.is_object() || element.is_array()) {
    for (Json& child : element) fillEntryFields(child, text);
  }
}

TEST(RecordedWorldTest, WritesNothingAnEntryFieldHolds) {
  const std::string typed = "typed by a person";
  for (const std::string& example : exampleSessionNames()) {
    SCOPED_TRACE(example);
    Json world = Json::parse(readWholeFile(kExamplesFolder / example / "world.json"));
    fillEntryFields(world, typed);
    std::unique_ptr<SimulatedDesktop> desktop = loadWorld(world.dump());
    for (const auto& [name, page] : desktop->pages) {
      desktop->currentPage = name;
      Platform platform = desktop->platform();
      EXPECT_EQ(recordPage(platform).find(typed), std::string::npos) << name;
    }
  }
}

// The recorder keeps the lock state alone, whatever else the login's properties hold, and
// writes it as the world's session entry; no session at all records as unlocked.
TEST(RecordedWorldTest, WritesTheScreenLockAsTheSession) {
  struct Case {
    const char* name;
    std::optional<SessionDictionary> session;
    bool locked;
  };
  const Case cases[] = {
      {"locked", SessionDictionary{{"CGSSessionScreenIsLocked", true}, {"user", std::string("me")}},
       true},
      {"unlocked", SessionDictionary{{"CGSSessionScreenIsLocked", false}}, false},
      {"a text true", SessionDictionary{{"CGSSessionScreenIsLocked", std::string("true")}}, false},
      {"no session", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SimulatedDesktop> live = exampleOn("minimal", "");
    live->session = c.session;
    Platform platform = live->platform();
    std::string recorded = recordPage(platform);
    EXPECT_EQ(Json::parse(recorded).at("session"), Json({{"CGSSessionScreenIsLocked", c.locked}}));

    std::unique_ptr<SimulatedDesktop> bridged = exampleOn("minimal", "");
    bridged->session = c.session;
    std::unique_ptr<SimulatedDesktop> replayed = loadWorld(recorded);
    EXPECT_EQ(replies(*replayed), replies(*bridged));
  }
}

// What the bridge learns of the default browser is written as learnt: the text of the
// world, not only its replies, since a bundle that cannot be read and one without an
// identifier answer alike.
TEST(RecordedWorldTest, WritesTheDefaultBrowserAsItWasFound) {
  struct Case {
    const char* what;
    SimulatedDesktop::DefaultBrowser browser;
    Json expected;
  };
  const Case cases[] = {
      {"a readable bundle",
       {"/Applications/Browser.app", true, std::string(kPageBrowser)},
       {{"location", "/Applications/Browser.app"},
        {"bundleReadable", true},
        {"bundleIdentifier", kPageBrowser}}},
      {"a bundle that cannot be read",
       {"/Applications/Browser.app", false, std::nullopt},
       {{"location", "/Applications/Browser.app"},
        {"bundleReadable", false},
        {"bundleIdentifier", nullptr}}},
      {"no application for the start URL", {std::nullopt, true, std::nullopt}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SimulatedDesktop> live = pageDesktop(dashboardUrl("/"), "[]");
    live->defaultBrowser = c.browser;
    Platform platform = live->platform();
    std::string recorded = recordPage(platform);
    EXPECT_EQ(Json::parse(recorded).at("defaultBrowser"), c.expected);
    std::unique_ptr<SimulatedDesktop> replayed = loadWorld(recorded);
    EXPECT_EQ(replayed->defaultBrowser.bundleReadable, c.browser.bundleReadable);
  }
}

// An element that only an entry field's list of whom it labels names, in no child list the
// bridge read, is still written, once, with the id the list refers to, and the world loads.
TEST(RecordedWorldTest, WritesAnElementThatOnlyAFieldNames) {
  Json world = Json::parse(pageWorldText(dashboardUrl("/websites/list"), R"([
      {"role": "AXGroup", "description": "Filter websites", "children": [
        {"role": "AXTextField",
         "attributes": {"AXServesAsTitleForUIElements": {"elements": ["elsewhere"]}}}]}])"));
  world["pages"]["other"] = {
      {"children", Json::array({{{"id", "elsewhere"}, {"role", "AXButton"}, {"title", "Go"}}})}};
  std::unique_ptr<SimulatedDesktop> live = loadWorld(world.dump());
  Platform platform = live->platform();
  std::string recorded = recordPage(platform);

  Json written = Json::parse(recorded);
  std::vector<std::string> named;
  std::function<void(const Json&)> find = [&](const Json& value) {
    if (value.is_object() && value.contains("attributes")) {
      const Json& labels = value["attributes"].value("AXServesAsTitleForUIElements", Json());
      if (labels.contains("elements")) {
        for (const Json& id : labels["elements"]) named.push_back(id.get<std::string>());
      }
    }
    if (value.is_structured()) {
      for (const Json& child : value) find(child);
    }
  };
  find(written);
  ASSERT_EQ(named.size(), 1u) << recorded;
  EXPECT_NE(recorded.find("\"id\": \"" + named[0] + "\""), std::string::npos) << recorded;
  EXPECT_EQ(recorded.find("null"), std::string::npos) << recorded;
  std::unique_ptr<SimulatedDesktop> replayed;
  ASSERT_NO_THROW(replayed = loadWorld(recorded)) << recorded;
  EXPECT_EQ(replies(*replayed), replies(*loadWorld(world.dump())));
}

}  // namespace
}  // namespace dashbridge
