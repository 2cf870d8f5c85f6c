#include "platform/simulated/world_file.h"

#include <gtest/gtest.h>

#include "platform/readers.h"
#include "support/page_world.h"

namespace dashbridge {
namespace {

using ElementId = SimulatedDesktop::ElementId;

TEST(WorldFileTest, LoadsTheBuiltInSample) {
  std::unique_ptr<SimulatedDesktop> desktop = loadBuiltInSample();
  ASSERT_TRUE(desktop->frontmost);
  EXPECT_EQ(desktop->frontmost->bundleIdentifier, "org.example.browser");
  EXPECT_EQ(desktop->frontmost->processIdentifier, 501);
  EXPECT_EQ(desktop->defaultBrowser.bundleIdentifier, "org.example.browser");
  Element app = desktop->createApplication(501);
  Element window = element(*desktop, app, "AXFocusedWindow");
  EXPECT_EQ(desktop->idOf(window), desktop->idNamed("window"));
  Element webArea = desktop->handle(elementId(*desktop, "webArea"));
  std::optional<Url> page = url(*desktop, webArea);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text(), "https://dashboard.example.com/websites/list");
  EXPECT_FALSE(children(*desktop, webArea).empty());
}

TEST(WorldFileTest, PageDesktopShowsTheContentInTheWebArea) {
  std::unique_ptr<SimulatedDesktop> desktop = pageDesktop(
      dashboardUrl("/websites/list"),
      R"([{"id": "next", "role": "AXButton", "title": "Next", "press": {"result": -25200}}])",
      true);
  Element webArea = desktop->handle(elementId(*desktop, "webArea"));
  EXPECT_EQ(url(*desktop, webArea)->path(), "/websites/list");
  EXPECT_EQ(boolean(*desktop, webArea, "AXElementBusy"), true);
  std::vector<Element> content = children(*desktop, webArea);
  ASSERT_EQ(content.size(), 1u);
  EXPECT_EQ(text(*desktop, content[0], "AXTitle"), "Next");
  EXPECT_EQ(desktop->performAction(content[0], "AXPress"), -25200);
  EXPECT_EQ(desktop->count("press", "next", "AXPress"), 1);
}

}  // namespace
}  // namespace dashbridge
