// A world file's timeline: how it is refused when wrong, and when each step acts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/command_loop.h"
#include "platform/simulated/world_file.h"
#include "support/example_sessions.h"

namespace dashbridge {
namespace {

std::string world(const std::string& timeline) {
  return R"({"format": 1, "pages": {"a": {"busy": false}, "b": {}}, "page": "a",
             "applications": [{"pid": 1, "element": {"id": "app", "focusedWindow": "app",
                                                     "showsPage": true}}],
             "timeline": )" +
         timeline + "}";
}

std::string refusal(const std::string& timeline) {
  try {
    loadWorld(world(timeline));
  } catch (const WorldFileError& error) {
    return error.what();
  }
  return "";
}

TEST(TimelineTest, RefusesAWrongTimelineSayingWhere) {
  struct Case {
    const char* timeline;
    const char* error;
  };
  const Case cases[] = {
      {R"({})", "timeline: expected a list of steps"},
      {R"([1])", "timeline[0]: expected an object"},
      {R"([{"page": "b"}])",
       R"(timeline[0]: expected a step with "beforeCommand", "duringCommand" or "loading")"},
      {R"([{"beforeCommand": 0, "page": "b"}])",
       "timeline[0].beforeCommand: commands are counted from 1"},
      {R"([{"beforeCommand": 2}])", "timeline[0]: a step changes something"},
      {R"([{"beforeCommand": 2, "page": "c"}])", R"(timeline[0].page: no page is named "c")"},
      {R"([{"beforeCommand": 2, "frontmost": {}}])", R"(timeline[0].frontmost: missing key "pid")"},
      {R"([{"duringCommand": 2, "openAccepted": 0}])",
       "timeline[0].openAccepted: expected true or false"},
      {R"([{"duringCommand": 2, "applications": []}])",
       R"(timeline[0]: unknown key "applications")"},
      {R"([{"loading": "a"}])", R"(timeline[0]: missing key "observations")"},
      {R"([{"loading": "a", "observations": 0}])",
       "timeline[0].observations: a page loads for 1 observation or more"},
      {R"([{"loading": "a", "observations": 1}, {"loading": "a", "observations": 2}])",
       R"(timeline[1].loading: the page "a" already has a loading step)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeline);
    EXPECT_EQ(refusal(c.timeline), c.error);
  }
}

// Reads the application's "AXElementBusy" as an observation does.
bool busy(SimulatedDesktop& desktop) {
  AttributeRead read = desktop.copyAttributeValue(desktop.handle(0), Attribute::elementBusy);
  return read.result == 0 && std::get<bool>(read.value);
}

// Every part of the world a step may change, changed before command 2 and again during
// command 3, where the bridge's second look for the page begins with its second check of
// the screen lock.
TEST(TimelineTest, StepsActBeforeTheirCommandAndDuringItsSecondLook) {
  struct Case {
    const char* key;
    const char* before;  // the value before command 2
    const char* during;  // the value during command 3
    std::function<std::string(SimulatedDesktop&)> state;
  };
  const Case cases[] = {
      {"page", R"("b")", R"("a")", [](SimulatedDesktop& d) { return d.currentPage; }},
      {"trusted", "false", "true",
       [](SimulatedDesktop& d) { return std::string(d.trusted ? "true" : "false"); }},
      {"openAccepted", "false", "true",
       [](SimulatedDesktop& d) { return std::string(d.openAccepted ? "true" : "false"); }},
      {"session", R"({"CGSSessionScreenIsLocked": true})", "null",
       [](SimulatedDesktop& d) {
         // Not screenLocked(), which is the bridge's lock check.
         return std::string(!d.session                              ? "none"
                            : d.session->contains(kScreenLockedKey) ? "locked"
                                                                    : "unlocked");
       }},
      {"defaultBrowser", R"({"location": "/b", "bundleReadable": false})", "null",
       [](SimulatedDesktop& d) {
         return d.defaultBrowser.location.value_or("none") +
                (d.defaultBrowser.bundleReadable ? "" : " unreadable");
       }},
      {"frontmost", R"({"pid": 7})", "null",
       [](SimulatedDesktop& d) {
         return d.frontmost ? std::to_string(d.frontmost->processIdentifier) : "none";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string key = std::string("\"") + c.key + "\": ";
    std::unique_ptr<SimulatedDesktop> desktop =
        loadWorld(world("[{\"beforeCommand\": 2, " + key + c.before + "}, {\"duringCommand\": 3, " +
                        key + c.during + "}]"));
    desktop->beforeCommand();
    std::string first = c.state(*desktop);
    desktop->beforeCommand();
    std::string changed = c.state(*desktop);
    EXPECT_NE(changed, first);
    desktop->beforeCommand();
    EXPECT_EQ(c.state(*desktop), changed);
    desktop->screenLocked();
    EXPECT_EQ(c.state(*desktop), changed);
    desktop->screenLocked();
    std::string during = c.state(*desktop);
    EXPECT_NE(during, changed);
    desktop->beforeCommand();
    desktop->screenLocked();
    desktop->screenLocked();
    EXPECT_EQ(c.state(*desktop), during);
  }
}

TEST(TimelineTest, APageLoadsForItsObservationsCountedOncePerCommand) {
  std::unique_ptr<SimulatedDesktop> desktop =
      loadWorld(world(R"([{"loading": "a", "observations": 2}])"));
  desktop->beforeCommand();  // a command that does not observe the page
  desktop->beforeCommand();
  EXPECT_TRUE(busy(*desktop));
  EXPECT_TRUE(busy(*desktop));
  desktop->beforeCommand();
  EXPECT_TRUE(busy(*desktop));
  desktop->beforeCommand();
  EXPECT_FALSE(busy(*desktop));  // the page's own "busy"
}

// The recoveries a controlling program tests, scripted on an example's list: an "open"
// the system refuses and then accepts, and a screen that locks under a press and is
// unlocked again.
TEST(TimelineTest, ScriptsAnOpenThatFailsAndAScreenThatLocksDuringAPress) {
  nlohmann::json world =
      nlohmann::json::parse(readWholeFile(kExamplesFolder / "changes-under-press" / "world.json"));
  world["timeline"] = nlohmann::json::parse(R"([
      {"beforeCommand": 1, "openAccepted": false},
      {"beforeCommand": 2, "openAccepted": true},
      {"duringCommand": 4, "session": {"CGSSessionScreenIsLocked": true}},
      {"beforeCommand": 5, "session": {}}])");
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(world.dump());
  std::istringstream in(
      "{\"action\":\"open\"}\n{\"action\":\"open\"}\n{\"action\":\"observe\"}\n"
      "{\"action\":\"next-page\"}\n{\"action\":\"next-page\"}\n");
  std::ostringstream out;
  Platform platform = desktop->platform();
  runBridge(in, out, platform, desktop->beforeCommand);
  std::vector<std::string> reasons;
  std::istringstream replies(out.str());
  for (std::string line; std::getline(replies, line);) {
    nlohmann::json reply = nlohmann::json::parse(line);
    reasons.push_back(reply["ok"] == true ? "ok" : reply["reason"].get<std::string>());
  }
  EXPECT_EQ(reasons, (std::vector<std::string>{"browserUnavailable", "ok", "ok", "focus", "ok"}));
  EXPECT_EQ(desktop->count("press"), 1);
}

}  // namespace
}  // namespace dashbridge
