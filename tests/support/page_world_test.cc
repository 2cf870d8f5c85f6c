#include "support/page_world.h"

#include <gtest/gtest.h>

#include "platform/readers.h"

namespace dashbridge {
namespace {

TEST(PageWorldTest, TheDefaultBrowserIsFrontmostShowingThePageInItsWebArea) {
  std::unique_ptr<SimulatedDesktop> desktop = pageDesktop(
      dashboardUrl("/websites/list"),
      R"([{"id": "next", "role": "AXButton", "title": "Next"}, {"role": "AXGroup"}])", true);
  ASSERT_TRUE(desktop->frontmost);
  EXPECT_EQ(desktop->frontmost->bundleIdentifier, kPageBrowser);
  EXPECT_EQ(desktop->defaultBrowser.bundleIdentifier, kPageBrowser);
  EXPECT_EQ(desktop->bundleAt(*desktop->defaultBrowser.location)->bundleIdentifier, kPageBrowser);

  Element app = desktop->createApplication(kPageBrowserPid);
  Element window = element(*desktop, app, Attribute::focusedWindow);
  EXPECT_EQ(desktop->idOf(window), elementId(*desktop, "window"));
  std::vector<Element> inWindow = children(*desktop, window);
  ASSERT_EQ(inWindow.size(), 2u);
  std::vector<Element> tabs = children(*desktop, inWindow[0]);
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(boolean(*desktop, tabs[0], Attribute::selected), true);

  Element webArea = inWindow[1];
  EXPECT_EQ(text(*desktop, webArea, Attribute::role), "AXWebArea");
  EXPECT_EQ(url(*desktop, webArea)->text(),
            "https://" + std::string(dashboardHost) + "/websites/list");
  EXPECT_EQ(boolean(*desktop, webArea, Attribute::elementBusy), true);
  std::vector<Element> content = children(*desktop, webArea);
  ASSERT_EQ(content.size(), 2u);
  EXPECT_EQ(desktop->idOf(content[0]), elementId(*desktop, "next"));

  std::unique_ptr<SimulatedDesktop> settled = pageDesktop(loginUrl("/"), "[]");
  Element settledWebArea = settled->handle(elementId(*settled, "webArea"));
  EXPECT_EQ(boolean(*settled, settledWebArea, Attribute::elementBusy), false);
  EXPECT_EQ(url(*settled, settledWebArea)->host(), std::string(loginHost));
  EXPECT_THROW(elementId(*desktop, "nope"), WorldFileError);
  EXPECT_THROW(pageDesktop(dashboardUrl("/"), R"([{"tittle": "x"}])"), WorldFileError);
}

}  // namespace
}  // namespace dashbridge
