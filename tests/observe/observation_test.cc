#include "observe/observation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "observe/observe.h"
#include "observe/observed_page.h"

namespace dashbridge {
namespace {

using namespace page_parts;

// What one pass makes of a page: the id of the element behind the chosen control, or
// the reason the pass fails with.
std::string outcome(const std::string& url, const Elements& content,
                    const Node* NavigationControls::*control) {
  ObservedPage page(url, content);
  std::string found;
  std::string reason = reasonOf([&] { found = page.idOf(page.observe().controls.*control); });
  return reason.empty() ? found : reason;
}

TEST(ObservationPassTest, WaitsBeforeLocatingThePage) {
  ObservedPage page(dashboardUrl("/websites/list"), Elements{siteNavigation()});
  page.observe();
  const auto& calls = page.desktop->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().operation, "wait");
  EXPECT_EQ(calls.front().argument, "0.05");
  EXPECT_EQ(page.desktop->count("wait"), 1);
}

TEST(ObservationPassTest, FailureToLocateThePageTakesNoSnapshot) {
  ObservedPage page(loginUrl("/sign-in"), Elements{siteNavigation()});
  EXPECT_EQ(reasonOf([&] { page.observe(); }), "signIn");
  EXPECT_EQ(page.desktop->count("copy", "webArea", "AXChildren"), 0);
  EXPECT_EQ(page.desktop->count("copy", "websites"), 0);
}

TEST(ObservationPassTest, PageWithoutLandmarksFindsNothing) {
  // The same controls as on a list page, but no navigation landmark holds them.
  ObservedPage page(
      dashboardUrl("/websites/list"),
      Elements{linkWithId("websites", "Websites", dashboardUrl("/websites/list")),
               group("Pagination", {buttonWithId("two", "2"), buttonWithId("next", "Next")})});
  Observation observation = page.observe();
  EXPECT_TRUE(observation.controls.landmarks.empty());
  EXPECT_EQ(observation.controls.websitesControl, nullptr);
  EXPECT_TRUE(observation.controls.paginations.empty());
  EXPECT_EQ(observation.controls.nextPageControl, nullptr);
  EXPECT_FALSE(observation.state.signedIn);
}

TEST(ObservationPassTest, ControlsAreTheSnapshotsOwnNodes) {
  ObservedPage page(
      dashboardUrl("/websites/list"),
      Elements{siteNavigation(), listTabs(),
               pagination({buttonWithId("previous", "Previous"), buttonWithId("next", "Next")})});
  Observation observation = page.observe();
  ASSERT_EQ(observation.controls.landmarks.size(), 2u);
  ASSERT_EQ(observation.controls.tabGroups.size(), 1u);
  ASSERT_EQ(observation.controls.paginations.size(), 1u);
  const std::vector<const Node*>& all = observation.page.snapshot.allNodes();
  for (const Node* node :
       {observation.controls.websitesControl, observation.controls.collaborationsControl,
        observation.controls.nextPageControl, observation.controls.tabGroups.front(),
        observation.controls.paginations.front()}) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(all[node->preorderIndex()], node);
  }
  EXPECT_EQ(page.idOf(observation.controls.websitesControl), "websites");
  EXPECT_EQ(page.idOf(observation.controls.collaborationsControl), "collaborations");
  EXPECT_EQ(page.idOf(observation.controls.nextPageControl), "next");
}

TEST(WebsitesEntryTest, OnlyTheOneEnabledEntryToTheListCounts) {
  const std::string list = dashboardUrl("/websites/list");
  auto entry = [](const std::string& url, const json& more = json::object()) {
    return linkWithId("websites", "Websites", url, more);
  };
  auto inMain = [](Elements children) { return Elements{navigation("Main", std::move(children))}; };
  struct Case {
    const char* what;
    Elements content;
    const char* expected;  // element id, "none", or a reason
  } cases[] = {
      {"an entry to the list", {siteNavigation()}, "websites"},
      {"an entry to another path", inMain({entry(dashboardUrl("/websites"))}), "none"},
      {"an entry to the sign-in host", inMain({entry(loginUrl("/websites/list"))}), "none"},
      {"an entry to another host", inMain({entry("https://example.org/websites/list")}), "none"},
      {"an entry over plain http",
       inMain({entry("http://" + std::string(dashboardHost) + "/websites/list")}), "none"},
      {"an entry without a link", inMain({entry("")}), "none"},
      {"a disabled entry", inMain({entry(list, {{"enabled", false}})}), "none"},
      {"an entry outside the landmarks", {entry(list), navigation("Main", {})}, "none"},
      {"two entries to the list", inMain({entry(list), linkWithId("again", " websites ", list)}),
       "ambiguous"},
      {"two entries in two landmarks",
       {siteNavigation(), navigation("Footer", {linkWithId("again", "Websites", list)})},
       "ambiguous"},
      {"two entries, one to another path",
       inMain({entry(list), linkWithId("other", "Websites", dashboardUrl("/websites/new"))}),
       "websites"},
      {"a disabled entry beside a valid one",
       inMain({entry(list, {{"enabled", false}}), linkWithId("again", "Websites", list)}),
       "ambiguous"},
      {"a link wrapping a same-named button without a link",
       inMain({entry(list, {{"children", {buttonWithId("inner", "Websites")}}})}), "none"},
      {"a link wrapping a same-named button with its own link",
       inMain({entry(list, {{"children", {buttonWithId("inner", "Websites", {{"url", list}})}}})}),
       "inner"},
      {"an entry named by its children",
       inMain({linkWithId("websites", "", list, {{"children", {text(" WEBSITES ")}}})}),
       "websites"},
      {"a landmark inside a landmark holding one entry",
       inMain({navigation("Sites", {entry(list)})}), "websites"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome(dashboardUrl("/account"), c.content, &NavigationControls::websitesControl),
              c.expected);
  }
}

TEST(CollaborationsTabTest, OnlyTheListTabGroupsTabCounts) {
  const std::string collaborations = dashboardUrl("/websites/collaborations");
  auto tabGroup = [](Elements tabs) { return element("AXTabGroup", std::move(tabs)); };
  const json websitesTab = linkWithId("websitesTab", "Websites", "");
  const json tab = linkWithId("collaborations", "Collaborations", collaborations);
  struct Case {
    const char* what;
    Elements content;
    const char* expected;
  } cases[] = {
      {"the list tabs", {listTabs()}, "collaborations"},
      {"a tab without a link", {listTabs("")}, "collaborations"},
      {"a tab group with the collaborations tab alone", {tabGroup({tab})}, "none"},
      {"a tab group without a collaborations tab",
       {tabGroup({websitesTab, linkWithId("collaborations", "Shared", collaborations)})},
       "none"},
      {"a collaborations tab outside a tab group", {navigation("Main", {tab})}, "none"},
      {"a tab group that is not of the tab group role", {group({websitesTab, tab})}, "none"},
      {"a disabled tab", {tabGroup({websitesTab, disabled(tab)})}, "none"},
      {"a tab that is no control",
       {tabGroup({websitesTab, withId("collaborations", text("Collaborations"))})},
       "none"},
      {"two tab groups holding both tabs",
       {listTabs(),
        tabGroup({linkWithId("w2", "Websites", ""), linkWithId("c2", "Collaborations", "")})},
       "ambiguous"},
      {"two collaborations tabs in the group",
       {tabGroup({websitesTab, linkWithId("collaborations", "Collaborations", ""),
                  linkWithId("again", "Collaborations", "")})},
       "ambiguous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome(dashboardUrl("/websites/list"), c.content,
                      &NavigationControls::collaborationsControl),
              c.expected);
  }
}

TEST(PaginationTest, HoldsOnlyPreviousAndNextControls) {
  const json previous = buttonWithId("previous", "Previous");
  const json next = buttonWithId("next", "Next");
  struct Case {
    const char* what;
    Elements content;
    const char* expected;
  } cases[] = {
      {"previous and next", {pagination({previous, next})}, "next"},
      {"spelled out, as links",
       {pagination(
           {linkWithId("previous", "Previous page", ""), linkWithId("next", "Next Page", "")})},
       "next"},
      {"named website pagination", {navigation("Website pagination", {next})}, "next"},
      {"a disabled next", {pagination({previous, disabled(next)})}, "none"},
      {"page-number buttons", {pagination({previous, buttonWithId("one", "1"), next})}, "layout"},
      {"a page-size pop-up", {pagination({next, popUp("20 per page")})}, "layout"},
      {"a next control of the tab role",
       {pagination({withId("next", titled("AXTab", "Next"))})},
       "layout"},
      {"no next control", {pagination({previous})}, "layout"},
      {"no controls at all", {pagination({text("Page 1")})}, "layout"},
      {"two next controls", {pagination({next, buttonWithId("again", "Next page")})}, "ambiguous"},
      {"a next link wrapping a next button",
       {pagination({linkWithId("outer", "Next", "", {{"children", {next}}})})},
       "next"},
      {"two paginations",
       {pagination({next}), pagination({buttonWithId("again", "Next")})},
       "ambiguous"},
      {"another landmark with page numbers",
       {navigation("Pages", {buttonWithId("one", "1"), next})},
       "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        outcome(dashboardUrl("/websites/list"), c.content, &NavigationControls::nextPageControl),
        c.expected);
  }
}

TEST(LinkCheckTest, ControlLinksLeadToTheirPaths) {
  const std::string list = dashboardUrl("/websites/list");
  const std::string collaborations = dashboardUrl("/websites/collaborations");
  auto websitesEntry = [](const std::string& url) {
    return navigation("Main", {linkWithId("websites", "Websites", url)});
  };
  auto nextLink = [](const std::string& url) {
    return pagination({linkWithId("next", "Next", url)});
  };
  struct Case {
    const char* what;
    json content;
    const char* reason;  // "" when the pass succeeds
  } cases[] = {
      {"the entry with a query", websitesEntry(list + "?sort=name"), "action"},
      {"the entry with a fragment", websitesEntry(list + "#top"), "action"},
      {"the tab to its list", listTabs(collaborations), ""},
      {"the tab with a query", listTabs(collaborations + "?page=2"), "action"},
      {"the tab with an empty query", listTabs(collaborations + "?"), "action"},
      {"the tab with a fragment", listTabs(collaborations + "#list"), "action"},
      {"the tab to another path", listTabs(list), "action"},
      {"the tab to the sign-in host", listTabs(loginUrl("/websites/collaborations")), "action"},
      {"the tab to another host", listTabs("https://example.org/websites/collaborations"),
       "action"},
      {"the tab with a port",
       listTabs("https://" + std::string(dashboardHost) + ":443/websites/collaborations"),
       "action"},
      {"the next link to the page's path", nextLink(list), ""},
      {"the next link with a query", nextLink(list + "?page=2"), ""},
      {"the next link with a fragment", nextLink(list + "?page=2#top"), "action"},
      {"the next link to another path", nextLink(collaborations + "?page=2"), "action"},
      {"the next link to another host", nextLink("https://example.org/websites/list?page=2"),
       "action"},
      {"a disabled next link to another host",
       pagination({disabled(linkWithId("next", "Next", "https://example.org/"))}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(list, Elements{c.content});
    EXPECT_EQ(reasonOf([&] { page.observe(); }), c.reason);
  }
}

TEST(LinkCheckTest, EarlierStepsDecideFirst) {
  // A bad tab link and an ambiguous pagination: the pagination step comes first.
  ObservedPage page(
      dashboardUrl("/websites/list"),
      Elements{listTabs(dashboardUrl("/elsewhere")), pagination({buttonWithId("next", "Next")}),
               pagination({buttonWithId("again", "Next")})});
  EXPECT_EQ(reasonOf([&] { page.observe(); }), "ambiguous");
}

TEST(ObservationPassTest, ReadsEachSubroleAndLinkOnceInACommand) {
  ObservedPage page(
      dashboardUrl("/websites/list"),
      Elements{siteNavigation(), listTabs(), heading("My websites"),
               pagination({buttonWithId("previous", "Previous"),
                           linkWithId("next", "Next", dashboardUrl("/websites/list?page=2"))})});
  reasonOf([&] { observe(page.bridge, Action::observe); });
  std::map<std::pair<std::string, std::string>, int> reads;
  for (const auto& call : page.desktop->calls()) {
    if (call.operation == "copy" && (call.argument == "AXSubrole" || call.argument == "AXURL")) {
      ++reads[{call.element, call.argument}];
    }
  }
  EXPECT_FALSE(reads.empty());
  for (const auto& [read, times] : reads) {
    SCOPED_TRACE(read.first + " " + read.second);
    // The web area's URL is read once by each lookup of the page.
    if (read.first != "webArea") {
      EXPECT_EQ(times, 1);
    }
  }
}

}  // namespace
}  // namespace dashbridge
