/*
 * Checks which list bodies are accepted as websites, first as a table and then as cards. checkList
 * observes a page, finds the element marked by listBody(), and runs checkListBody and then
 * checkEntries on the entries that result: those of the table if there is one, otherwise the cards
 * that the observation gathered. Small builders make cells, rows and tables, so that a case spells
 * out just the part that differs. A case must mark an element as the list body, or checkList
 * throws.
 */
#include "observe/website_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "observe/observed_page.h"
#include "observe/page_parts.h"

namespace dashbridge {
namespace {

using namespace page_parts;

// The domains and rows are filled in after a refusal too, so they mean something only when the
// reason is empty.
struct ListOutcome {
  std::string reason;  // "" when the list is accepted
  std::set<std::string> domains;
  size_t rows = 0;
};

/// Observes a page holding `content`, then runs the list body check on its element of id
/// "listBody" and the entry checks.
ListOutcome checkList(const Elements& content) {
  ObservedPage page(dashboardUrl("/websites/list"), content);
  Observation observation = page.observe();
  const Node* listBody = nullptr;
  const Snapshot& snapshot = observation.page.snapshot;
  // Looks through the whole snapshot without stopping, so with two marked elements the last one
  // would be used.
  for (const Node* node : snapshot.allNodes()) {
    if (page.idOf(node) == "listBody") listBody = node;
  }
  // Thrown outside reasonOf, so a case that forgot its marker fails the test with an exception and
  // is not mistaken for a refusal.
  if (listBody == nullptr) throw std::logic_error("the page has no list body");
  ListOutcome outcome;
  // Declared outside the lambda so that it outlives a refusal in checkEntries. It is empty when
  // the body is not a table, and also when checkListBody itself refused.
  std::optional<WebsiteEntries> table;
  outcome.reason = reasonOf([&] {
    table = checkListBody(snapshot, observation.state, *listBody);
    checkEntries(snapshot, observation.state, table ? *table : observation.state.cards);
  });
  // The same choice as in the lambda: the domains come from the entries that were checked. They
  // are copied into the outcome because the table and the observation end with this function.
  const WebsiteEntries& entries = table ? *table : observation.state.cards;
  outcome.domains = entries.domains;
  outcome.rows = entries.rows.size();
  return outcome;
}

// Takes its own copy, so a shared constant passed in does not get the id.
json listBody(json body) {
  body["id"] = "listBody";
  return body;
}

json cell(Elements children) { return element("AXCell", std::move(children)); }
json row(Elements cells) { return element("AXRow", std::move(cells)); }
// Marks the table itself as the list body, so wrapping the result in listBody() again is not
// needed.
json table(Elements rows) { return listBody(element("AXTable", std::move(rows))); }

// The accepted header: these three titles in this order. Capitals make no difference, but a fourth
// column or swapped columns do.
const json kHeader =
    row({cell({text("Site")}), cell({text("Data center")}), cell({text("Actions")})});

// The actions of an accepted row. Exactly one Site tools control is required; the other two are
// tolerated, while a Delete button or a pop-up is not.
const Elements kRowActions = {link("External link"), button("Site tools"), button("Settings")};

json siteRow(const std::string& domain, const Elements& actions = kRowActions) {
  return row(
      {cell({text(domain)}), cell({link("Data center: Frankfurt (Germany)")}), cell(actions)});
}

// Constants in a file are initialised from top to bottom, and siteRow falls back on kRowActions
// here, so kRowActions must stay defined above this line.
const json kZeta = siteRow("zeta-shop.com");
const json kAlpha = siteRow("alpha-site.org");

// Works on a copy, so kRowActions keeps its three entries for the cases that follow. It also adds
// a fourth cell to the three taken from kZeta.
Elements withOne(Elements list, const json& more) {
  list.push_back(more);
  return list;
}

// A refused case usually keeps kAlpha intact, which shows that one bad row refuses the whole table
// instead of being skipped. The long domain keeps its labels at 63 characters or fewer and ends in
// more than one letter, so its total of 254, one above the DNS limit of 253 characters, is what is
// wrong with it.
TEST(TableCheckTest, ReadsEveryDataRowOrRefusesTheTable) {
  // 63 + 1 + 63 + 1 + 63 + 1 + 62 = 254 bytes.
  const std::string longDomain = std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                                 std::string(63, 'c') + "." + std::string(62, 'd');
  struct Case {
    const char* what;
    Elements content;
    std::string expected;  // "" when the table is read
  } cases[] = {
      {"a header and two data rows", {table({kHeader, kZeta, kAlpha})}, ""},
      {"header texts in capitals",
       {table({row({cell({text("SITE")}), cell({text("Data Center")}), cell({text("ACTIONS")})}),
               kZeta, kAlpha})},
       ""},
      {"a domain in capitals, read lower-case",
       {table({kHeader, siteRow("Zeta-Shop.COM"), kAlpha})},
       ""},
      {"an empty text beside the domain",
       {table(
           {kHeader,
            row({cell({text("zeta-shop.com"), text(" ")}), cell({}), cell({button("Site tools")})}),
            kAlpha})},
       ""},
      {"a data center link with any location and no other control",
       {table({kHeader,
               row({cell({text("zeta-shop.com")}), cell({link("Data Center: São Paulo, Brazil")}),
                    cell({button("Site tools")})}),
               kAlpha})},
       ""},

      {"a fourth header column",
       {table({row({cell({text("Site")}), cell({text("Data center")}), cell({text("Actions")}),
                    cell({text("Notes")})}),
               kZeta, kAlpha})},
       "layout"},
      {"header columns in another order",
       {table({row({cell({text("Data center")}), cell({text("Site")}), cell({text("Actions")})}),
               kZeta, kAlpha})},
       "layout"},
      {"the header row alone", {table({kHeader})}, "layout"},
      {"two texts in the first cell, each a domain",
       {table({kHeader,
               row({cell({text("zeta-shop.com"), text("www.zeta-shop.com")}), cell({}),
                    cell({button("Site tools")})}),
               kAlpha})},
       "layout"},
      {"no text in the first cell",
       {table({kHeader, row({cell({}), cell({}), cell({button("Site tools")})}), kAlpha})},
       "layout"},
      {"a domain without a dot", {table({kHeader, siteRow("localhost"), kAlpha})}, "layout"},
      {"a domain with an underscore",
       {table({kHeader, siteRow("zeta_shop.com"), kAlpha})},
       "layout"},
      {"a domain with a space", {table({kHeader, siteRow("zeta shop.com"), kAlpha})}, "layout"},
      {"a domain ending in a one-letter label",
       {table({kHeader, siteRow("zeta-shop.c"), kAlpha})},
       "layout"},
      {"a domain of 254 bytes", {table({kHeader, siteRow(longDomain), kAlpha})}, "layout"},
      {"a fourth cell",
       {table({kHeader, row(withOne(kZeta["children"].get<Elements>(), cell({}))), kAlpha})},
       "layout"},
      {"a cell of another role",
       {table(
           {kHeader,
            row({cell({text("zeta-shop.com")}), element("AXGroup"), cell({button("Site tools")})}),
            kAlpha})},
       "layout"},
      {"no site tools in the third cell",
       {table({kHeader,
               row({cell({text("zeta-shop.com")}), cell({button("Site tools")}),
                    cell({button("Settings")})}),
               kAlpha})},
       "layout"},
      {"two site tools in the third cell",
       {table(
           {kHeader, siteRow("zeta-shop.com", withOne(kRowActions, link("Site tools"))), kAlpha})},
       "layout"},
      {"another button in the row",
       {table({kHeader, siteRow("zeta-shop.com", withOne(kRowActions, button("Delete"))), kAlpha})},
       "layout"},
      {"a pop-up button in the row",
       {table({kHeader, siteRow("zeta-shop.com", withOne(kRowActions, popUp("More"))), kAlpha})},
       "layout"},
      {"a data center button",
       {table({kHeader,
               row({cell({text("zeta-shop.com")}), cell({button("Data center: Frankfurt")}),
                    cell({button("Site tools")})}),
               kAlpha})},
       "layout"},
      {"a data center link without its colon",
       {table({kHeader,
               row({cell({text("zeta-shop.com")}), cell({link("Data center")}),
                    cell({button("Site tools")})}),
               kAlpha})},
       "layout"},
      {"the same domain in two rows",
       {table({kHeader, kZeta, siteRow("zeta-shop.com")})},
       "layout"},
      {"a card while the body is a table",
       {table({kHeader, kZeta, kAlpha}), websiteCard("beta-site.net")},
       "layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListOutcome outcome = checkList(c.content);
    EXPECT_EQ(outcome.reason, c.expected);
    // Accepted cases must all show the same two sites, so the expectation is written once. For
    // "Zeta-Shop.COM" it also proves that the domain is stored in lower case.
    if (c.expected.empty()) {
      EXPECT_EQ(outcome.domains, (std::set<std::string>{"alpha-site.org", "zeta-shop.com"}));
      // The header row is not counted: three table rows give two entries. The set of domains alone
      // would hide a row read twice.
      EXPECT_EQ(outcome.rows, 2u);
    }
  }
}

// The body and the page must agree both ways: the body's children must be cards, and no card,
// domain heading or Site tools control may stand outside. A disabled Site tools link counts as
// well. A domain within a longer text, such as "zeta-shop.com is live", is accepted outside the
// body.
TEST(CardCheckTest, BodyHoldsExactlyThePagesCards) {
  const json zeta = websiteCard("zeta-shop.com");
  const json alpha = websiteCard("alpha-site.org");
  struct Case {
    const char* what;
    Elements content;
    std::string expected;  // "" when the cards are accepted
  } cases[] = {
      {"every card in the body", {listBody(group({zeta, alpha}))}, ""},
      {"cards beside banners outside the body",
       {group({heading("Welcome back"), text("zeta-shop.com is live")}),
        listBody(group({zeta, alpha}))},
       ""},

      {"an empty body", {listBody(group({}))}, "layout"},
      {"a body without cards", {listBody(group({group({text("Promotion")})}))}, "layout"},
      {"a card outside the body", {listBody(group({zeta})), alpha}, "layout"},
      {"a body child that is no card",
       {listBody(group({zeta, alpha, group("new-shop.com", {heading("new-shop.com")})}))},
       "layout"},
      {"two cards of one domain",
       {listBody(group({zeta, websiteCard("zeta-shop.com")}))},
       "layout"},
      {"a domain heading outside every entry",
       {group({heading("alpha-site.org"), text("is live")}), listBody(group({zeta, alpha}))},
       "layout"},
      {"site tools outside every entry",
       {button("Site tools"), listBody(group({zeta, alpha}))},
       "layout"},
      {"a disabled site tools link outside every entry",
       {disabled(link("Site tools")), listBody(group({zeta, alpha}))},
       "layout"},
      {"a group holding a card and its own domain heading",
       {listBody(group({group("alpha-site.org", {heading("alpha-site.org"), zeta})}))},
       "layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListOutcome outcome = checkList(c.content);
    EXPECT_EQ(outcome.reason, c.expected);
    // The domains come from the observation's cards here, as these bodies are groups and not
    // tables. The number of rows is not compared.
    if (c.expected.empty()) {
      EXPECT_EQ(outcome.domains, (std::set<std::string>{"alpha-site.org", "zeta-shop.com"}));
    }
  }
}

}  // namespace
}  // namespace dashbridge
