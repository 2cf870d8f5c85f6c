#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/bridge_error.h"
#include "binding/browser_bridge.h"
#include "binding/provider_url.h"
#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {
namespace {

using ElementId = SimulatedDesktop::ElementId;
using ElementRef = SimulatedDesktop::ElementRef;

constexpr int kBrowserProcess = 41;
constexpr const char* kBrowserIdentifier = "org.example.browser";

std::string dashboardPage(const std::string& path = "/websites/list") {
  return "https://" + std::string(dashboardHost) + path;
}

std::string loginPage() { return "https://" + std::string(loginHost) + "/sign-in"; }

// The elements of one browser window that the tests change or look for.
struct BrowserWindow {
  ElementId window;
  ElementId tabStrip;
  ElementId tab;
  ElementId otherTab;
  ElementId webArea;
};

// A window holding a tab strip with two tabs, the first selected, and the web area
// showing `page`. The web area's own content holds a selected radio button, which the
// search must never reach. `prefix` keeps the call-log names of a second window apart.
BrowserWindow addBrowserWindow(SimulatedDesktop& desktop, const std::string& page,
                               const std::string& prefix = "") {
  BrowserWindow w;
  w.window = desktop.addElement(prefix + "window");
  w.tabStrip = desktop.addElement(prefix + "tabStrip");
  w.tab = desktop.addElement(prefix + "tab");
  w.otherTab = desktop.addElement(prefix + "otherTab");
  w.webArea = desktop.addElement(prefix + "webArea");
  ElementId pageRadio = desktop.addElement(prefix + "pageRadio");
  desktop.set(w.window, "AXRole", std::string("AXWindow"));
  desktop.setChildren(w.window, {w.tabStrip, w.webArea});
  desktop.set(w.tabStrip, "AXRole", std::string("AXTabGroup"));
  desktop.setChildren(w.tabStrip, {w.tab, w.otherTab});
  desktop.set(w.tab, "AXRole", std::string("AXRadioButton"));
  desktop.set(w.tab, "AXSelected", true);
  desktop.set(w.otherTab, "AXRole", std::string("AXRadioButton"));
  desktop.set(w.otherTab, "AXSelected", false);
  desktop.set(w.webArea, "AXRole", std::string("AXWebArea"));
  desktop.set(w.webArea, "AXURL", *Url::parse(page));
  desktop.setChildren(w.webArea, {pageRadio});
  desktop.set(pageRadio, "AXRole", std::string("AXRadioButton"));
  desktop.set(pageRadio, "AXSelected", true);
  return w;
}

// The default browser, frontmost as process `process`, with its application element
// focused on `window`.
ElementId addBrowserApplication(SimulatedDesktop& desktop, int process, ElementId window) {
  ElementId application = desktop.addElement("application" + std::to_string(process));
  desktop.set(application, "AXFocusedWindow", ElementRef{window});
  desktop.addApplication(process, application);
  desktop.defaultBrowser = {"/Applications/Browser.app", true, kBrowserIdentifier};
  desktop.frontmost = RunningApplication{kBrowserIdentifier, process};
  return application;
}

std::string reason(const std::function<void()>& call) {
  try {
    call();
  } catch (BridgeError error) {
    return std::string(reasonText(error));
  }
  return "success";
}

// A desktop with the default browser frontmost, focused on one window showing the
// dashboard, and a bridge that has not been opened yet.
struct BrowserWorld {
  BrowserWorld()
      : w(addBrowserWindow(desktop, dashboardPage())),
        application(addBrowserApplication(desktop, kBrowserProcess, w.window)) {}

  std::string areaReason() {
    return reason([this] { bridge.area(); });
  }

  bool boundTo(const Element& handle, ElementId id) const {
    return handle != nullptr && desktop.idOf(handle) == id;
  }

  SimulatedDesktop desktop;
  Platform platform = desktop.platform();
  BrowserBridge bridge{platform};
  BrowserWindow w;
  ElementId application;
};

// The same world, opened, with the call log cleared.
class AreaTest : public testing::Test, public BrowserWorld {
 protected:
  AreaTest() {
    bridge.open();
    desktop.clearCalls();
  }
};

TEST_F(AreaTest, ReturnsTheWebAreaAndItsURLAndBindsToTheWindowAndTab) {
  PageArea page = bridge.area();
  EXPECT_EQ(desktop.idOf(page.webArea), w.webArea);
  EXPECT_EQ(page.url.text(), dashboardPage());
  EXPECT_TRUE(boundTo(bridge.window(), w.window));
  EXPECT_TRUE(boundTo(bridge.tab(), w.tab));
  ASSERT_TRUE(bridge.browser());
  EXPECT_EQ(bridge.browser()->processIdentifier, kBrowserProcess);
  // Nothing inside the web area is read by the search.
  EXPECT_EQ(desktop.count("copy", "pageRadio"), 0);
  EXPECT_EQ(desktop.count("copy", "webArea", "AXChildren"), 0);
}

TEST_F(AreaTest, SetsTheTimeOutOnTheApplicationElementBeforeAskingForItsWindow) {
  bridge.area();
  const std::string app = "application" + std::to_string(kBrowserProcess);
  EXPECT_EQ(desktop.count("createApplication", "", std::to_string(kBrowserProcess)), 1);
  EXPECT_EQ(desktop.count("timeout", app, "2"), 1);
  const std::vector<SimulatedDesktop::Call>& calls = desktop.calls();
  auto timeout = std::find_if(calls.begin(), calls.end(),
                              [](const auto& c) { return c.operation == "timeout"; });
  auto windowRead = std::find_if(calls.begin(), calls.end(), [&](const auto& c) {
    return c.operation == "copy" && c.element == app && c.argument == "AXFocusedWindow";
  });
  ASSERT_NE(windowRead, calls.end());
  EXPECT_LT(timeout, windowRead);
}

TEST(AreaEarlyChecksTest, ComeInTheirOrder) {
  SessionDictionary locked{{"CGSSessionScreenIsLocked", true}};
  struct Case {
    const char* what;
    bool open;
    std::optional<SessionDictionary> session;
    bool trusted;
    const char* expected;
  } cases[] = {
      {"before open, even locked and untrusted", false, locked, false, "action"},
      {"locked, even untrusted", true, locked, false, "focus"},
      {"untrusted", true, SessionDictionary{}, false, "permission"},
      {"no login dictionary counts as unlocked", true, std::nullopt, true, "success"},
      {"lock entry false", true, SessionDictionary{{"CGSSessionScreenIsLocked", false}}, true,
       "success"},
      {"lock entry the number 1", true, SessionDictionary{{"CGSSessionScreenIsLocked", 1.0}}, true,
       "success"},
      {"lock entry the text true", true,
       SessionDictionary{{"CGSSessionScreenIsLocked", std::string("true")}}, true, "success"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserWorld world;
    if (c.open) world.bridge.open();
    world.desktop.session = c.session;
    world.desktop.trusted = c.trusted;
    EXPECT_EQ(world.areaReason(), c.expected);
    EXPECT_EQ(world.desktop.count("prompt"), c.expected == std::string("permission") ? 1 : 0);
  }
}

TEST_F(AreaTest, RequestsThePermissionPromptOncePerProcess) {
  desktop.trusted = false;
  EXPECT_EQ(areaReason(), "permission");
  EXPECT_EQ(areaReason(), "permission");
  EXPECT_EQ(desktop.count("prompt"), 1);
  desktop.trusted = true;
  EXPECT_EQ(areaReason(), "success");
  desktop.trusted = false;
  EXPECT_EQ(areaReason(), "permission");
  EXPECT_EQ(desktop.count("prompt"), 1);
}

// Each case changes the world of a fresh, opened, unbound bridge before its first call.
struct WorldCase {
  const char* what;
  std::function<void(BrowserWorld&)> change;
  const char* expected;
};

void runUnboundCases(const std::vector<WorldCase>& cases) {
  for (const WorldCase& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserWorld world;
    world.bridge.open();
    c.change(world);
    EXPECT_EQ(world.areaReason(), c.expected);
    // Only a call that gets past the tab check binds.
    bool binds = c.expected == std::string("success") || c.expected == std::string("signIn");
    EXPECT_EQ(world.bridge.window() != nullptr, binds);
    EXPECT_EQ(world.bridge.tab() != nullptr, binds);
    EXPECT_EQ(world.bridge.browser().has_value(), binds);
  }
}

TEST(AreaBrowserTest, IsTheFrontmostDefaultBrowserOfOpen) {
  const std::string other = "org.example.other";
  runUnboundCases({
      {"no application opens the start URL",
       [](BrowserWorld& x) { x.desktop.defaultBrowser.location.reset(); }, "focus"},
      {"default browser's bundle unreadable",
       [](BrowserWorld& x) { x.desktop.defaultBrowser.bundleReadable = false; }, "focus"},
      {"default browser without identifier",
       [](BrowserWorld& x) { x.desktop.defaultBrowser.bundleIdentifier.reset(); }, "focus"},
      {"no frontmost application", [](BrowserWorld& x) { x.desktop.frontmost.reset(); }, "focus"},
      {"frontmost application without identifier",
       [](BrowserWorld& x) { x.desktop.frontmost->bundleIdentifier.reset(); }, "focus"},
      {"another application frontmost",
       [&](BrowserWorld& x) { x.desktop.frontmost->bundleIdentifier = other; }, "focus"},
      {"identifier differs in letter case",
       [](BrowserWorld& x) { x.desktop.frontmost->bundleIdentifier = "org.example.Browser"; },
       "focus"},
      {"default changed since open, new default frontmost",
       [&](BrowserWorld& x) {
         x.desktop.defaultBrowser.bundleIdentifier = other;
         x.desktop.frontmost->bundleIdentifier = other;
       },
       "browserChanged"},
      {"default changed since open, old browser frontmost",
       [&](BrowserWorld& x) { x.desktop.defaultBrowser.bundleIdentifier = other; }, "focus"},
      {"no application element for the process",
       [](BrowserWorld& x) { x.desktop.frontmost->processIdentifier = 7; }, "focus"},
  });
}

TEST(AreaWindowTest, HoldsOneWebAreaOnTheProviderAndOneSelectedTab) {
  runUnboundCases({
      {"focused window read times out",
       [](BrowserWorld& x) { x.desktop.fail(x.application, "AXFocusedWindow"); }, "focus"},
      {"focused window is not an element",
       [](BrowserWorld& x) {
         x.desktop.set(x.application, "AXFocusedWindow", std::string("window"));
       },
       "focus"},
      {"no web area", [](BrowserWorld& x) { x.desktop.setChildren(x.w.window, {x.w.tabStrip}); },
       "focus"},
      {"two web areas",
       [](BrowserWorld& x) {
         ElementId second = x.desktop.addElement();
         x.desktop.set(second, "AXRole", std::string("AXWebArea"));
         x.desktop.set(second, "AXURL", *Url::parse(dashboardPage()));
         x.desktop.setChildren(x.w.tabStrip, {x.w.tab, x.w.otherTab, second});
       },
       "focus"},
      {"web area without URL", [](BrowserWorld& x) { x.desktop.fail(x.w.webArea, "AXURL"); },
       "focus"},
      {"web area URL as text with spaces",
       [](BrowserWorld& x) { x.desktop.set(x.w.webArea, "AXURL", " " + dashboardPage() + "\n"); },
       "success"},
      {"web area off the provider's hosts",
       [](BrowserWorld& x) {
         x.desktop.set(x.w.webArea, "AXURL", *Url::parse("https://example.org/websites/list"));
       },
       "focus"},
      {"web area on the dashboard over http",
       [](BrowserWorld& x) {
         x.desktop.set(x.w.webArea, "AXURL",
                       *Url::parse("http://" + std::string(dashboardHost) + "/websites/list"));
       },
       "focus"},
      {"no selected tab", [](BrowserWorld& x) { x.desktop.set(x.w.tab, "AXSelected", false); },
       "focus"},
      {"two selected tabs",
       [](BrowserWorld& x) { x.desktop.set(x.w.otherTab, "AXSelected", true); }, "focus"},
      {"two selected tabs, one of role AXTab selected by value",
       [](BrowserWorld& x) {
         x.desktop.set(x.w.otherTab, "AXRole", std::string("AXTab"));
         x.desktop.set(x.w.otherTab, "AXValue", 1.0);
       },
       "focus"},
      {"selected false but value 1",
       [](BrowserWorld& x) {
         x.desktop.set(x.w.tab, "AXSelected", false);
         x.desktop.set(x.w.tab, "AXValue", 1.0);
       },
       "success"},
      {"selected unreadable but value 1",
       [](BrowserWorld& x) {
         x.desktop.fail(x.w.tab, "AXSelected");
         x.desktop.set(x.w.tab, "AXValue", 1.0);
       },
       "success"},
      {"another tab whose selection cannot be read",
       [](BrowserWorld& x) { x.desktop.fail(x.w.otherTab, "AXSelected"); }, "success"},
      {"value the text 1 is not selected",
       [](BrowserWorld& x) {
         x.desktop.set(x.w.tab, "AXSelected", false);
         x.desktop.set(x.w.tab, "AXValue", std::string("1"));
       },
       "focus"},
      {"value the boolean true is not selected",
       [](BrowserWorld& x) {
         x.desktop.set(x.w.tab, "AXSelected", false);
         x.desktop.set(x.w.tab, "AXValue", true);
       },
       "focus"},
      {"selected checkbox is no tab",
       [](BrowserWorld& x) { x.desktop.set(x.w.tab, "AXRole", std::string("AXCheckBox")); },
       "focus"},
      {"selected tab inside a text field is not searched",
       [](BrowserWorld& x) {
         ElementId field = x.desktop.addElement();
         x.desktop.set(field, "AXRole", std::string("AXTextField"));
         ElementId inner = x.desktop.addElement();
         x.desktop.set(inner, "AXRole", std::string("AXRadioButton"));
         x.desktop.set(inner, "AXSelected", true);
         x.desktop.setChildren(field, {inner});
         x.desktop.set(x.w.tab, "AXSelected", false);
         x.desktop.setChildren(x.w.tabStrip, {x.w.tab, x.w.otherTab, field});
       },
       "focus"},
      {"selected tab holding the web area",
       [](BrowserWorld& x) {
         x.desktop.setChildren(x.w.window, {x.w.tabStrip});
         x.desktop.setChildren(x.w.tab, {x.w.webArea});
       },
       "success"},
      {"sign-in page",
       [](BrowserWorld& x) { x.desktop.set(x.w.webArea, "AXURL", *Url::parse(loginPage())); },
       "signIn"},
  });
}

// The plain window's search visits 5 elements: window, tab strip, two tabs, web area.
// Each case adds `fillers` plain groups to the tab strip (the first of them a text field
// holding `inTextField` elements when that is not 0), a chain of `chainBelowWindow`
// groups hanging from the window (its last element at that depth) and a chain of
// `chainInWebArea` groups inside the web area.
struct BoundsCase {
  const char* what;
  int fillers;
  int inTextField;
  int chainBelowWindow;
  int chainInWebArea;
  const char* expected;
};

ElementId addChain(SimulatedDesktop& desktop, int length) {
  ElementId top = desktop.addElement();
  desktop.set(top, "AXRole", std::string("AXGroup"));
  ElementId parent = top;
  for (int i = 1; i < length; ++i) {
    ElementId link = desktop.addElement();
    desktop.set(link, "AXRole", std::string("AXGroup"));
    desktop.setChildren(parent, {link});
    parent = link;
  }
  return top;
}

TEST(AreaSearchTest, StopsAtTheVisitAndDepthBounds) {
  const int plainVisits = 5;
  BoundsCase cases[] = {
      {"1499 visits", 1499 - plainVisits, 0, 0, 0, "success"},
      {"1500 visits", 1500 - plainVisits, 0, 0, 0, "limit"},
      {"an element at depth 29", 0, 0, 29, 0, "success"},
      {"an element at depth 30", 0, 0, 30, 0, "limit"},
      {"1499 visits and a text field holding 50", 1499 - plainVisits, 50, 0, 0, "success"},
      {"1499 visits and a chain of 40 in the web area", 1499 - plainVisits, 0, 0, 40, "success"},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserWorld world;
    SimulatedDesktop& desktop = world.desktop;
    const BrowserWindow& w = world.w;
    std::vector<ElementId> strip = {w.tab, w.otherTab};
    for (int i = 0; i < c.fillers; ++i) {
      ElementId filler = desktop.addElement();
      desktop.set(filler, "AXRole", std::string("AXGroup"));
      strip.push_back(filler);
    }
    desktop.setChildren(w.tabStrip, strip);
    if (c.inTextField > 0) {
      desktop.set(strip[2], "AXRole", std::string("AXTextField"));
      std::vector<ElementId> inside;
      for (int i = 0; i < c.inTextField; ++i) inside.push_back(desktop.addElement());
      desktop.setChildren(strip[2], inside);
    }
    if (c.chainBelowWindow > 0) {
      desktop.setChildren(w.window, {w.tabStrip, w.webArea, addChain(desktop, c.chainBelowWindow)});
    }
    if (c.chainInWebArea > 0) {
      desktop.setChildren(w.webArea, {addChain(desktop, c.chainInWebArea)});
    }
    world.bridge.open();
    desktop.clearCalls();
    EXPECT_EQ(world.areaReason(), c.expected);
    // The search ends at the failing visit: no call reads more than 1499 roles.
    EXPECT_LE(desktop.count("copy", "", "AXRole"), 1499);
  }
}

// An element claiming 100,000 children ends the search before any of them is read.
TEST_F(AreaTest, ReadsNothingOfALevelPastTheVisitBound) {
  std::vector<ElementId> strip = {w.tab, w.otherTab};
  for (int i = 0; i < 100000; ++i) strip.push_back(desktop.addElement());
  desktop.setChildren(w.tabStrip, strip);
  EXPECT_EQ(areaReason(), "limit");
  EXPECT_EQ(desktop.count("copy", "tab"), 0);
  EXPECT_LT(desktop.count("copy"), 20);
}

TEST_F(AreaTest, SearchBoundsStartAfreshOnEveryCall) {
  std::vector<ElementId> strip = {w.tab, w.otherTab};
  for (int i = 0; i < 1000; ++i) strip.push_back(desktop.addElement());
  desktop.setChildren(w.tabStrip, strip);
  EXPECT_EQ(areaReason(), "success");
  EXPECT_EQ(areaReason(), "success");
}

TEST_F(AreaTest, SignInBindsAndTheSameTabSucceedsAfterSigningIn) {
  desktop.set(w.webArea, "AXURL", *Url::parse(loginPage()));
  EXPECT_EQ(areaReason(), "signIn");
  EXPECT_TRUE(boundTo(bridge.window(), w.window));
  EXPECT_TRUE(boundTo(bridge.tab(), w.tab));
  ASSERT_TRUE(bridge.browser());
  EXPECT_EQ(bridge.browser()->processIdentifier, kBrowserProcess);

  desktop.set(w.webArea, "AXURL", *Url::parse(dashboardPage("/")));
  PageArea page = bridge.area();
  EXPECT_EQ(page.url.text(), dashboardPage("/"));
  EXPECT_TRUE(boundTo(bridge.tab(), w.tab));
}

TEST_F(AreaTest, SignInOnAnotherTabAfterBindingIsFocus) {
  bridge.area();
  desktop.set(w.tab, "AXSelected", false);
  desktop.set(w.otherTab, "AXSelected", true);
  desktop.set(w.webArea, "AXURL", *Url::parse(loginPage()));
  EXPECT_EQ(areaReason(), "focus");
}

TEST_F(AreaTest, AFailureBeforeTheTabCheckBindsNothing) {
  desktop.set(w.otherTab, "AXSelected", true);
  EXPECT_EQ(areaReason(), "focus");
  EXPECT_EQ(bridge.window(), nullptr);
  // The user picks the other tab: that one is bound.
  desktop.set(w.tab, "AXSelected", false);
  EXPECT_EQ(areaReason(), "success");
  EXPECT_TRUE(boundTo(bridge.tab(), w.otherTab));
}

TEST_F(AreaTest, StaysBoundToTheFirstBrowserWindowAndTab) {
  bridge.area();
  BrowserWindow second = addBrowserWindow(desktop, dashboardPage(), "second ");
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
    const char* expected;
  } cases[] = {
      {"nothing changed", [] {}, [] {}, "success"},
      {"another tab selected",
       [&] {
         desktop.set(w.tab, "AXSelected", false);
         desktop.set(w.otherTab, "AXSelected", true);
       },
       [&] {
         desktop.set(w.tab, "AXSelected", true);
         desktop.set(w.otherTab, "AXSelected", false);
       },
       "focus"},
      {"another window focused",
       [&] { desktop.set(application, "AXFocusedWindow", ElementRef{second.window}); },
       [&] { desktop.set(application, "AXFocusedWindow", ElementRef{w.window}); }, "focus"},
      {"the page moved to a new web area in the same tab",
       [&] {
         desktop.setChildren(w.window, {w.tabStrip, second.webArea});
       },
       [&] {
         desktop.setChildren(w.window, {w.tabStrip, w.webArea});
       },
       "success"},
      {"the browser restarted as a new process",
       [&] { addBrowserApplication(desktop, kBrowserProcess + 1, w.window); },
       [&] { desktop.frontmost->processIdentifier = kBrowserProcess; }, "browserChanged"},
      {"another browser frontmost",
       [&] { desktop.frontmost->bundleIdentifier = "org.example.other"; },
       [&] { desktop.frontmost->bundleIdentifier = kBrowserIdentifier; }, "focus"},
  };
  // The second window's own elements, which only a search of that window reaches.
  const std::vector<std::string> secondWindow = {"second window", "second tabStrip", "second tab",
                                                 "second otherTab"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    desktop.clearCalls();
    EXPECT_EQ(areaReason(), c.expected);
    // Another focused window is refused before it is searched: nothing of it is read.
    for (const std::string& element : secondWindow) {
      EXPECT_EQ(desktop.count("copy", element), 0) << element;
    }
    // Nothing ever unbinds: the first window, tab and process stay.
    EXPECT_TRUE(boundTo(bridge.window(), w.window));
    EXPECT_TRUE(boundTo(bridge.tab(), w.tab));
    EXPECT_EQ(bridge.browser()->processIdentifier, kBrowserProcess);
    c.undo();
    EXPECT_EQ(areaReason(), "success");
  }
}

}  // namespace
}  // namespace dashbridge
