#include "observe/report.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/result_json.h"
#include "observe/observed_page.h"
#include "observe/page_parts.h"

namespace dashbridge {
namespace {

using namespace page_parts;
using Texts = std::vector<std::string>;

/// The own website list as the dashboard shows it, part by part, so a case changes just
/// the part it is about.
struct DashboardPage {
  std::string path = "/websites/list";
  bool busy = false;
  Elements beforeMain = {link("Skip to content", dashboardUrl("/websites/list#content"))};
  std::string mainSubrole = "AXLandmarkMain";
  Elements header = {
      link("Dashboard", dashboardUrl("/")),
      withSubrole(group("Main menu", {link("Websites", dashboardUrl("/websites/list")),
                                      link("Domains", dashboardUrl("/domains"))}),
                  "AXLandmarkNavigation"),
      popUp("Account")};
  Elements moreInMain;  // between the page heading and the list buttons
  Elements listButtons = {button("Transfer"), button("New website")};
  Elements tabs = {
      titled("AXRadioButton", "Websites"),
      link("Collaborations", dashboardUrl("/websites/collaborations")),
  };
  std::string sectionTitle = "My websites";
  Elements toolbar = {group("Filter websites", {element("AXTextField")}), button("Change view"),
                      popUp("Sort by")};
  json listBody = group("Websites", {websiteCard("zeta-shop.com"), websiteCard("alpha-site.org")});
  bool listSectionInMain = true;
  Elements pagination = {disabled(link("Previous")),
                         link("Next", dashboardUrl("/websites/list?page=2"))};
  Elements footer = {link("Legal"), link("Privacy"),
                     link("Do not sell or share my personal information"), link("Cookies"),
                     text("\u00a9 2026 Example Hosting")};
  Elements afterMain = {button("Chat with us")};
  /// Replaces the list section that the fields above make.
  std::optional<json> section;

  json listSection() const {
    if (section) return *section;
    return group({heading(sectionTitle), group("List tools", toolbar), listBody});
  }

  Elements content() const {
    Elements main = {withSubrole(group(header), "AXSectionHeader"), heading("Websites")};
    main.insert(main.end(), moreInMain.begin(), moreInMain.end());
    main.insert(main.end(), listButtons.begin(), listButtons.end());
    if (!tabs.empty()) main.push_back(element("AXTabGroup", tabs));
    if (listSectionInMain) main.push_back(listSection());
    if (!pagination.empty()) {
      main.push_back(withSubrole(group("Pagination", pagination), "AXLandmarkNavigation"));
    }
    main.push_back(group(footer));
    Elements page = beforeMain;
    page.push_back(withSubrole(group(main), mainSubrole));
    if (!listSectionInMain) page.push_back(listSection());
    page.insert(page.end(), afterMain.begin(), afterMain.end());
    return page;
  }
};

void toCollaborations(DashboardPage& page) {
  page.path = "/websites/collaborations";
  page.sectionTitle = "Collaboration websites";
  page.listButtons.clear();
  page.pagination.clear();
}

void toEmptyList(DashboardPage& page) {
  page.section = group({heading("My websites"), group({heading("You have no websites yet"),
                                                       text("Create a website to get started."),
                                                       button("Create website")})});
  page.pagination.clear();
}

struct Outcome {
  std::string reason;  // "" when reported
  nlohmann::json result;
};

Outcome reportOf(const DashboardPage& dashboard) {
  ObservedPage page(dashboardUrl(dashboard.path), dashboard.content(), dashboard.busy);
  Outcome outcome;
  outcome.reason = reasonOf([&] {
    Observation observation = page.observe();
    outcome.result = resultJson(report(observation));
  });
  return outcome;
}

// The report as the reply gives it.
nlohmann::json reportWith(Texts actions, Texts domains, const std::string& view = "owned",
                          bool signedIn = true, bool loading = false) {
  return {{"actions", actions}, {"domains", domains},   {"inList", true},
          {"loading", loading}, {"signedIn", signedIn}, {"view", view}};
}

const Texts kDomains = {"alpha-site.org", "zeta-shop.com"};

TEST(ReportTest, ReportsTheOwnListWithItsDomainsSorted) {
  Outcome outcome = reportOf(DashboardPage{});
  EXPECT_EQ(outcome.reason, "");
  EXPECT_EQ(outcome.result, reportWith({"collaborations", "next-page"}, kDomains));
}

TEST(ReportTest, ReportsEachKindOfListPage) {
  struct Case {
    const char* what;
    std::function<void(DashboardPage&)> edit;
    nlohmann::json expected;
  } cases[] = {
      {"the collaborations list", toCollaborations,
       reportWith({"collaborations"}, kDomains, "collaborations")},
      {"the own list without websites", toEmptyList, reportWith({"collaborations"}, {})},
      {"the own list as a table",
       [](DashboardPage& p) {
         auto row = [](json site, json center, json actions) {
           return element("AXRow", {element("AXCell", {site}), element("AXCell", {center}),
                                    element("AXCell", {actions})});
         };
         p.listBody = element(
             "AXTable",
             {row(text("Site"), text("Data center"), text("Actions")),
              row(text("zeta-shop.com"), link("Data center: Frankfurt"), button("Site tools")),
              row(text("alpha-site.org"), link("Data center: Boston"), button("Site tools"))});
       },
       reportWith({"collaborations", "next-page"}, kDomains)},
      {"a signed-out page, not checked",
       [](DashboardPage& p) {
         p.tabs.clear();
         p.mainSubrole = "";
         p.afterMain.push_back(button("Next"));
       },
       reportWith({}, kDomains, "owned", false)},
      {"a loading page, not checked",
       [](DashboardPage& p) {
         p.busy = true;
         p.toolbar.push_back(button("Export"));
       },
       reportWith({"collaborations", "next-page"}, kDomains, "owned", true, true)},
      {"a page showing a loading sign instead of the list",
       [](DashboardPage& p) {
         p.listBody = group("Loading\u2026", {element("AXProgressIndicator")});
       },
       reportWith({"collaborations", "next-page"}, {}, "owned", true, true)},
      // Busy is a state, read of entry fields and nested web areas too.
      {"a settled list whose filter field is busy",
       [](DashboardPage& p) { p.toolbar[0]["children"][0]["busy"] = true; },
       reportWith({"collaborations", "next-page"}, kDomains, "owned", true, true)},
      {"a busy text area instead of the list",
       [](DashboardPage& p) {
         p.listBody = {{"role", "AXTextArea"}, {"busy", true}};
       },
       reportWith({"collaborations", "next-page"}, {}, "owned", true, true)},
      {"a busy nested web area instead of the list",
       [](DashboardPage& p) {
         p.listBody = {{"role", "AXWebArea"}, {"busy", true}};
       },
       reportWith({"collaborations", "next-page"}, {}, "owned", true, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DashboardPage page;
    c.edit(page);
    Outcome outcome = reportOf(page);
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(outcome.result, c.expected);
  }
}

TEST(ReportTest, RefusesASettledPageOfAnotherShape) {
  struct Case {
    const char* what;
    std::function<void(DashboardPage&)> edit;
    std::string expected;  // "" when still reported
  } cases[] = {
      {"a stray enabled next control",
       [](DashboardPage& p) {
         p.pagination.clear();
         p.afterMain.push_back(button("Next"));
       },
       "layout"},
      {"a stray next control on a loading page",
       [](DashboardPage& p) {
         p.busy = true;
         p.pagination.clear();
         p.afterMain.push_back(link("Next page"));
       },
       "layout"},
      {"a stray disabled next control",
       [](DashboardPage& p) {
         p.pagination.clear();
         p.afterMain.push_back(disabled(button("Next")));
       },
       ""},
      {"the view unknown: another section title",
       [](DashboardPage& p) { p.sectionTitle = "All websites"; }, "layout"},
      {"the view unknown: the own list's title on the collaborations path",
       [](DashboardPage& p) {
         p.path = "/websites/collaborations";
         p.pagination.clear();
       },
       "layout"},
      {"two groups opening with my websites",
       [](DashboardPage& p) {
         p.moreInMain.push_back(group({heading("My websites"), text("2")}));
       },
       "layout"},
      {"a list section without its toolbar",
       [](DashboardPage& p) {
         p.section = group({heading("My websites"), p.listBody});
       },
       "layout"},
      {"a list body of another role", [](DashboardPage& p) { p.listBody["role"] = "AXList"; },
       "layout"},

      {"a toolbar without change view",
       [](DashboardPage& p) { p.toolbar.erase(p.toolbar.begin() + 1); }, ""},
      {"a toolbar with a second pop-up",
       [](DashboardPage& p) { p.toolbar.push_back(popUp("Websites per page")); }, "layout"},
      {"a toolbar without its pop-up", [](DashboardPage& p) { p.toolbar.pop_back(); }, "layout"},
      {"a toolbar with a stranger control",
       [](DashboardPage& p) { p.toolbar.push_back(link("Export")); }, "layout"},
      {"a filter label in capitals",
       [](DashboardPage& p) { p.toolbar[0] = group("FILTER Websites", {element("AXTextField")}); },
       ""},
      {"no filter label",
       [](DashboardPage& p) { p.toolbar[0] = group("Search", {element("AXTextField")}); },
       "layout"},
      {"the filter label one level too deep",
       [](DashboardPage& p) { p.toolbar[0] = group({group("Filter websites", {})}); }, "layout"},

      {"no main landmark", [](DashboardPage& p) { p.mainSubrole = "AXLandmarkRegion"; }, "layout"},
      {"the list section outside every main landmark",
       [](DashboardPage& p) { p.listSectionInMain = false; }, "layout"},
      {"a tab group outside every main landmark",
       [](DashboardPage& p) {
         p.afterMain.push_back(element("AXTabGroup", p.tabs));
         p.tabs.clear();
       },
       "layout"},
      {"a link in the main landmark outside every known part",
       [](DashboardPage& p) { p.moreInMain.push_back(link("Read the news")); }, "layout"},
      {"a pop-up in the main landmark outside every known part",
       [](DashboardPage& p) { p.moreInMain.push_back(popUp("Region")); }, "layout"},
      {"a link outside every main landmark",
       [](DashboardPage& p) { p.afterMain.push_back(link("Read the news")); }, ""},
      {"a page header without the site navigation",
       [](DashboardPage& p) {
         p.beforeMain.push_back(p.header[1]);
         p.header.erase(p.header.begin() + 1);
       },
       "layout"},
      {"a page footer with a fifth link", [](DashboardPage& p) { p.footer[4] = link("Imprint"); },
       "layout"},
      {"a page footer with a sixth part",
       [](DashboardPage& p) { p.footer.push_back(text("All prices exclude VAT")); }, "layout"},
      {"a page footer with its links in another order",
       [](DashboardPage& p) { std::swap(p.footer[0], p.footer[1]); }, "layout"},
      {"a page footer with two links in one part",
       [](DashboardPage& p) {
         p.footer[0] = group({link("Legal"), link("Terms")});
       },
       "layout"},

      {"transfer and new website on the collaborations list",
       [](DashboardPage& p) {
         Elements buttons = p.listButtons;
         toCollaborations(p);
         p.listButtons = buttons;
       },
       "layout"},
      {"transfer alone", [](DashboardPage& p) { p.listButtons.pop_back(); }, "layout"},
      {"two transfer buttons",
       [](DashboardPage& p) {
         p.listButtons = {button("Transfer"), button("Transfer")};
       },
       "layout"},
      {"transfer, new website and a second transfer",
       [](DashboardPage& p) { p.listButtons.push_back(button("Transfer")); }, "layout"},
      {"new website as a link", [](DashboardPage& p) { p.listButtons[1] = link("New website"); },
       "layout"},

      {"an enabled show more button",
       [](DashboardPage& p) { p.afterMain.push_back(button("Show More")); }, "layout"},
      {"a load more link", [](DashboardPage& p) { p.afterMain.push_back(link("LOAD MORE")); },
       "layout"},
      {"a disabled show more button",
       [](DashboardPage& p) { p.afterMain.push_back(disabled(button("Show more"))); }, ""},

      {"a pop-up next to the empty message",
       [](DashboardPage& p) {
         toEmptyList(p);
         (*p.section)["children"][1]["children"].push_back(popUp("Website type"));
       },
       "layout"},
      {"a link next to the empty message",
       [](DashboardPage& p) {
         toEmptyList(p);
         (*p.section)["children"][1]["children"].push_back(link("Create website"));
       },
       "layout"},
      {"a third part in the empty list's section",
       [](DashboardPage& p) {
         toEmptyList(p);
         (*p.section)["children"].push_back(group({text("Need help? Read the guide.")}));
       },
       "layout"},
      {"a site tools control on the empty list",
       [](DashboardPage& p) {
         toEmptyList(p);
         p.afterMain.push_back(button("Site tools"));
       },
       "layout"},
      {"the empty message beside a website card",
       [](DashboardPage& p) {
         toEmptyList(p);
         p.afterMain.push_back(websiteCard("zeta-shop.com"));
       },
       "layout"},
      {"the collaborations list without entries",
       [](DashboardPage& p) {
         toCollaborations(p);
         p.listBody = group("Websites", {});
       },
       "layout"},
      {"the empty message on the collaborations list",
       [](DashboardPage& p) {
         toEmptyList(p);
         toCollaborations(p);
         (*p.section)["children"][0] = heading("Collaboration websites");
       },
       "layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DashboardPage page;
    c.edit(page);
    EXPECT_EQ(reportOf(page).reason, c.expected);
  }
}

TEST(ReportTest, ReadsEachSubroleOnceAndCopesWithAFullPage) {
  DashboardPage dashboard;
  Elements cards;
  for (int i = 0; i < 1400; ++i) cards.push_back(websiteCard("site" + std::to_string(i) + ".com"));
  dashboard.listBody = group("Websites", cards);
  ObservedPage page(dashboardUrl(dashboard.path), dashboard.content());
  Observation observation = page.observe();
  ASSERT_GT(observation.page.snapshot.allNodes().size(), 5600u);
  EXPECT_EQ(report(observation).domains.size(), 1400u);

  std::map<std::string, int> subroleReads;
  for (const SimulatedDesktop::Call& call : page.desktop->calls()) {
    if (call.operation == "copy" && call.argument == "AXSubrole") ++subroleReads[call.element];
  }
  // Every node's but the filter field's: nothing more is read of an entry field.
  size_t fields = 0;
  for (const Node* node : observation.page.snapshot.allNodes())
    fields += node->isEntryFieldOrWebArea();
  EXPECT_EQ(fields, 1u);
  EXPECT_EQ(subroleReads.size(), observation.page.snapshot.allNodes().size() - fields);
  for (const auto& [element, reads] : subroleReads) EXPECT_EQ(reads, 1) << element;
}

}  // namespace
}  // namespace dashbridge
