// A world file's timeline: how it is refused when wrong, and when each step acts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/simulated/world_file.h"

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
      {R"([{"duringCommand": 2, "trusted": false}])", R"(timeline[0]: unknown key "trusted")"},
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
  AttributeRead read = desktop.copyAttributeValue(desktop.handle(0), "AXElementBusy");
  return read.result == 0 && std::get<bool>(read.value);
}

TEST(TimelineTest, StepsActBeforeTheirCommandAndDuringItsSecondLook) {
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(world(
      R"([{"beforeCommand": 2, "trusted": false, "frontmost": null},
          {"duringCommand": 3, "page": "b"}])"));
  desktop->beforeCommand();
  EXPECT_TRUE(desktop->trusted);
  desktop->beforeCommand();
  EXPECT_FALSE(desktop->trusted);
  desktop->beforeCommand();
  desktop->copyAttributeValue(desktop->handle(0), "AXFocusedWindow");
  EXPECT_EQ(desktop->currentPage, "a");
  desktop->copyAttributeValue(desktop->handle(0), "AXFocusedWindow");
  EXPECT_EQ(desktop->currentPage, "b");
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

}  // namespace
}  // namespace dashbridge
