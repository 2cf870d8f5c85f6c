#include "observe/actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "observe/observe.h"
#include "observe/observed_page.h"

namespace dashbridge {
namespace {

using namespace page_parts;

json nextButton() { return withId("next", button("Next")); }

// A website list with all three controls; `next` is the next-page control's extra keys.
Elements listPage(const json& next = json::object()) {
  return {siteNavigation(), listTabs(),
          pagination({withId("previous", button("Previous")), with(nextButton(), next)})};
}

TEST(AvailableActionsTest, EntryOffListsAndTabsWhenSignedIn) {
  const Elements tabsAndPages = {listTabs(), pagination({nextButton()})};
  struct Case {
    const char* what;
    const char* path;
    Elements content;
    std::vector<std::string> actions;
  } cases[] = {
      {"another page with the entry", "/account", {siteNavigation()}, {"websites"}},
      {"another page with every control", "/account", listPage(), {"websites"}},
      {"the owned list", "/websites/list", listPage(), {"collaborations", "next-page"}},
      {"the collaborations list",
       "/websites/collaborations",
       listPage(),
       {"collaborations", "next-page"}},
      {"a list with a disabled next",
       "/websites/list",
       listPage({{"enabled", false}}),
       {"collaborations"}},
      {"a list without pagination",
       "/websites/list",
       {siteNavigation(), listTabs()},
       {"collaborations"}},
      {"a list without the entry", "/websites/list", tabsAndPages, {}},
      {"an empty page", "/account", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(dashboardUrl(c.path), c.content);
    EXPECT_EQ(actionNames(page.observe().actions), c.actions);
  }
}

TEST(PressTest, PressesTheOfferedControlOnce) {
  struct Case {
    const char* action;
    const char* path;
    Elements content;
    const char* pressed;
  } cases[] = {
      {"websites", "/account", {siteNavigation()}, "websites"},
      {"collaborations", "/websites/list", listPage(), "collaborations"},
      {"next-page", "/websites/collaborations", listPage(), "next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ObservedPage page(dashboardUrl(c.path), c.content);
    EXPECT_EQ(observe(page.bridge, *actionNamed(c.action)), CommandResult(PressResult{}));
    EXPECT_EQ(page.desktop->count("press"), 1);
    EXPECT_EQ(page.desktop->count("press", c.pressed, "AXPress"), 1);
    // The page is looked up again right before the press.
    EXPECT_EQ(page.desktop->count("frontmost"), 2);
    EXPECT_EQ(page.desktop->calls().back().operation, "press");
  }
}

TEST(PressTest, ActionNotOfferedPressesNothing) {
  struct Case {
    const char* what;
    const char* path;
    Elements content;
    const char* action;
  } cases[] = {
      {"the entry on the owned list", "/websites/list", listPage(), "websites"},
      {"the entry on the collaborations list", "/websites/collaborations", listPage(), "websites"},
      {"no entry", "/account", {}, "websites"},
      {"the tab when signed out",
       "/websites/list",
       {listTabs(), pagination({nextButton()})},
       "collaborations"},
      {"the next page when signed out",
       "/websites/list",
       {listTabs(), pagination({nextButton()})},
       "next-page"},
      {"the tab off the lists", "/account", listPage(), "collaborations"},
      {"a disabled next", "/websites/list", listPage({{"enabled", false}}), "next-page"},
      {"no pagination", "/websites/list", {siteNavigation(), listTabs()}, "next-page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(dashboardUrl(c.path), c.content);
    EXPECT_EQ(reasonOf([&] { observe(page.bridge, *actionNamed(c.action)); }), "action");
    EXPECT_EQ(page.desktop->count("press"), 0);
    EXPECT_EQ(page.desktop->count("frontmost"), 1);
  }
}

TEST(PressTest, PageMustBeUnchangedAtThePress) {
  struct Case {
    const char* what;
    std::function<void(SimulatedDesktop&)> change;
    const char* reason;
  } cases[] = {
      {"the URL gained a query",
       [](SimulatedDesktop& d) {
         d.pages["page"].attributes["AXURL"] = {0,
                                                *Url::parse(dashboardUrl("/websites/list?page=2"))};
       },
       "browserChanged"},
      {"another page is shown",
       [](SimulatedDesktop& d) {
         d.pages["moved"] = d.pages["page"];
         d.pages["moved"].attributes["AXURL"] = {0, *Url::parse(dashboardUrl("/account"))};
         d.currentPage = "moved";
       },
       "browserChanged"},
      {"another web area at the same URL",
       [](SimulatedDesktop& d) {
         SimulatedDesktop::ElementId other = d.addElement("otherWebArea");
         d.set(other, "AXRole", std::string("AXWebArea"));
         d.element(other).showsPage = true;
         d.setChildren(elementId(d, "window"), {elementId(d, "tabStrip"), other});
       },
       "browserChanged"},
      {"the browser lost focus", [](SimulatedDesktop& d) { d.frontmost.reset(); }, "focus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(dashboardUrl("/websites/list"), listPage());
    SimulatedDesktop& desktop = *page.desktop;
    SimulatedDesktop::ElementId webArea = elementId(desktop, "webArea");
    bool changed = false;
    // The web area's busy state is the pass's last read of the page.
    desktop.beforeRead = [&](SimulatedDesktop::ElementId id, Attribute attribute) {
      if (changed || id != webArea || attribute != Attribute::elementBusy) return;
      changed = true;
      c.change(desktop);
    };
    EXPECT_EQ(reasonOf([&] { observe(page.bridge, Action::nextPage); }), c.reason);
    EXPECT_TRUE(changed);
    EXPECT_EQ(desktop.count("press"), 0);
  }
}

TEST(PressTest, RefusedPressIsNotRetried) {
  ObservedPage page(dashboardUrl("/websites/list"), listPage());
  page.desktop->element(elementId(*page.desktop, "next")).pressResult = -25200;
  EXPECT_EQ(reasonOf([&] { observe(page.bridge, Action::nextPage); }), "action");
  EXPECT_EQ(page.desktop->count("press"), 1);
}

TEST(PressTest, ObserveNeverPresses) {
  ObservedPage page(dashboardUrl("/websites/list"), listPage());
  reasonOf([&] { observe(page.bridge, Action::observe); });
  EXPECT_EQ(page.desktop->count("press"), 0);
  EXPECT_EQ(page.desktop->count("frontmost"), 1);
}

TEST(PressTest, FailedPassPressesNothing) {
  ObservedPage page(
      dashboardUrl("/websites/list"),
      Elements{siteNavigation(), listTabs(dashboardUrl("/elsewhere")), pagination({nextButton()})});
  EXPECT_EQ(reasonOf([&] { observe(page.bridge, Action::nextPage); }), "action");
  EXPECT_EQ(page.desktop->count("press"), 0);
  EXPECT_EQ(page.desktop->count("frontmost"), 1);
}

}  // namespace
}  // namespace dashbridge
