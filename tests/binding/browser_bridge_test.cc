#include "binding/browser_bridge.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/bridge_error.h"
#include "binding/provider_url.h"
#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {
namespace {

constexpr const char* kBrowserIdentifier = "org.example.browser";

// A desktop whose default browser opens the start URL, and a bridge in front of it.
struct LaunchWorld {
  LaunchWorld() {
    desktop.defaultBrowser = {"/Applications/Browser.app", true, kBrowserIdentifier};
  }

  std::string openReason() {
    try {
      bridge.open();
    } catch (BridgeError error) {
      return std::string(reasonText(error));
    }
    return "success";
  }

  SimulatedDesktop desktop;
  Platform platform = desktop.platform();
  BrowserBridge bridge{platform};
};

TEST(BrowserBridgeTest, AsksTheDesktopNothingUntilACommand) {
  LaunchWorld world;
  EXPECT_FALSE(world.bridge.opened());
  EXPECT_TRUE(world.desktop.calls().empty());
}

TEST(BrowserBridgeTest, OpensTheStartURLOnceInTheDefaultBrowser) {
  LaunchWorld world;
  // The start URL is the dashboard host's root, with no path and no port.
  const std::string start = "https://" + std::string(dashboardHost);
  EXPECT_EQ(world.bridge.open(), OpenResult{kBrowserIdentifier});
  EXPECT_TRUE(world.bridge.opened());
  EXPECT_EQ(world.desktop.count("open", "", start), 1);
  // Launching looks at neither permission nor the frontmost application, and binds nothing.
  EXPECT_EQ(world.desktop.count("trusted"), 0);
  EXPECT_EQ(world.desktop.count("frontmost"), 0);
  EXPECT_FALSE(world.bridge.browser());

  EXPECT_EQ(world.openReason(), "action");
  EXPECT_EQ(world.desktop.count("open"), 1);
  EXPECT_EQ(world.desktop.count("applicationToOpen"), 1);
}

TEST(BrowserBridgeTest, AFailedOpenChangesNothingAndCanBeRepeated) {
  struct Case {
    const char* what;
    std::function<void(SimulatedDesktop&)> breakWorld;
    int opensAsked;  // how often the failed open asked the workspace to open the URL
  } cases[] = {
      {"no application opens the start URL",
       [](SimulatedDesktop& d) { d.defaultBrowser.location.reset(); }, 0},
      {"bundle unreadable", [](SimulatedDesktop& d) { d.defaultBrowser.bundleReadable = false; },
       0},
      {"bundle without identifier",
       [](SimulatedDesktop& d) { d.defaultBrowser.bundleIdentifier.reset(); }, 0},
      {"workspace refuses the URL", [](SimulatedDesktop& d) { d.openAccepted = false; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LaunchWorld world;
    c.breakWorld(world.desktop);
    EXPECT_EQ(world.openReason(), "browserUnavailable");
    EXPECT_FALSE(world.bridge.opened());
    EXPECT_EQ(world.desktop.count("open"), c.opensAsked);

    // The user fixes the default browser: the next open runs in full and succeeds.
    world.desktop.defaultBrowser = {"/Applications/Other.app", true, "org.example.other"};
    world.desktop.openAccepted = true;
    world.desktop.clearCalls();
    EXPECT_EQ(world.bridge.open(), OpenResult{"org.example.other"});
    EXPECT_EQ(world.desktop.count("applicationToOpen"), 1);
    EXPECT_EQ(world.desktop.count("bundleAt", "", "/Applications/Other.app"), 1);
    EXPECT_EQ(world.desktop.count("open"), 1);
  }
}

}  // namespace
}  // namespace dashbridge
