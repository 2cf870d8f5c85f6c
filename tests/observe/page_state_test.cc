#include "observe/page_state.h"

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "observe/observed_page.h"

namespace dashbridge {
namespace {

using namespace page_parts;

const json siteTools = button("Site tools");

// A labelled group with the id and children given, as a website card is written.
json card(const std::string& id, const std::string& label, Elements children) {
  return withId(id, group(label, std::move(children)));
}

std::string labelOf(int length, char letter) { return std::string(length, letter); }

TEST(DomainHeadingTest, HeadingNamedByADomainName) {
  // 63 + 1 + 63 + 1 + 63 + 1 = 192 bytes before the last label.
  const std::string prefix =
      labelOf(63, 'a') + "." + labelOf(63, 'b') + "." + labelOf(63, 'c') + ".";
  struct Case {
    const char* what;
    const char* role;
    std::string title;
    bool expected;
  } cases[] = {
      {"a domain", "AXHeading", "example.com", true},
      {"capitals, lowercased", "AXHeading", "Example.COM", true},
      {"sub-domains and inner hyphens", "AXHeading", "my-site.eu-west.example.org", true},
      {"a numeric label before the last", "AXHeading", "123.example.com", true},
      {"253 bytes", "AXHeading", prefix + labelOf(61, 'd'), true},
      {"254 bytes", "AXHeading", prefix + labelOf(62, 'd'), false},
      {"a label of 63 characters", "AXHeading", labelOf(63, 'x') + ".com", true},
      {"a label of 64 characters", "AXHeading", labelOf(64, 'x') + ".com", false},
      {"a space", "AXHeading", "my site.com", false},
      {"an underscore", "AXHeading", "my_site.com", false},
      {"no dot", "AXHeading", "localhost", false},
      {"a one-letter last label", "AXHeading", "example.c", false},
      {"a numeric last label", "AXHeading", "example.123", false},
      {"a digit in the last label", "AXHeading", "example.c0m", false},
      {"a leading hyphen", "AXHeading", "-example.com", false},
      {"a hyphen ending a label", "AXHeading", "example-.com", false},
      {"an empty label", "AXHeading", "example..com", false},
      {"a trailing dot", "AXHeading", "example.com.", false},
      {"a letter outside a to z", "AXHeading", "\xC3\xA9xample.com", false},
      {"a domain that is no heading", "AXStaticText", "example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedDesktop desktop;
    SimulatedDesktop::ElementId id = desktop.addElement();
    desktop.set(id, "AXRole", std::string(c.role));
    desktop.set(id, c.role == std::string("AXStaticText") ? "AXValue" : "AXTitle", c.title);
    Snapshot snapshot(desktop, {desktop.handle(id)});
    EXPECT_EQ(domainHeading(*snapshot.allNodes()[0]), c.expected);
  }
}

TEST(DomainHeadingTest, NameFromTheChildren) {
  SimulatedDesktop desktop;
  SimulatedDesktop::ElementId title = desktop.addElement();
  desktop.set(title, "AXRole", std::string("AXStaticText"));
  desktop.set(title, "AXValue", std::string("Example.com"));
  SimulatedDesktop::ElementId id = desktop.addElement();
  desktop.set(id, "AXRole", std::string("AXHeading"));
  desktop.setChildren(id, {title});
  Snapshot snapshot(desktop, {desktop.handle(id)});
  EXPECT_TRUE(domainHeading(*snapshot.allNodes()[0]));
}

// The domain pattern as written in the rules, compiled by ICU with no options and
// matched over the whole text: the reference the bridge's own test must agree with.
bool matchesDomainPattern(const std::string& text) {
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8("^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,63}$"),
        0, parseError, status));
    EXPECT_TRUE(U_SUCCESS(status));
    return compiled;
  }();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
  bool whole = matcher->matches(status);
  EXPECT_TRUE(U_SUCCESS(status));
  return text.size() <= 253 && whole;
}

// Every text of up to six characters over an alphabet that reaches each branch of the
// pattern (letters, a digit, the hyphen, the dot, a capital, a line break, a non-ASCII
// letter), then texts at the label and length bounds.
TEST(DomainNameTest, AgreesWithTheCompiledPattern) {
  const std::vector<std::string> alphabet = {"a", "z", "0", "-", ".", "A", "\n", "\xC3\xA9"};
  std::vector<std::string> texts = {""};
  for (size_t begin = 0, length = 1; length <= 6; ++length) {
    size_t end = texts.size();
    for (size_t i = begin; i < end; ++i) {
      for (const std::string& piece : alphabet) texts.push_back(texts[i] + piece);
    }
    begin = end;
  }
  for (int size : {1, 2, 61, 62, 63, 64}) {
    for (const std::string& around : {std::string("a"), std::string("-"), std::string("0")}) {
      std::string label = around + std::string(size > 2 ? size - 2 : 0, 'b') + around;
      label.resize(size);
      texts.push_back(label + ".com");
      texts.push_back("example." + label);
      texts.push_back("x." + label + ".org");
    }
  }
  const std::string label63 = std::string(63, 'a');
  for (int last : {59, 60, 61, 62, 63}) {
    texts.push_back(label63 + "." + label63 + "." + label63 + "." + std::string(last, 'd'));
  }
  for (const std::string& text : texts) {
    ASSERT_EQ(isDomainName(text), matchesDomainPattern(text)) << '"' << text << '"';
  }
}

TEST(DomainNameTest, WholeTextOnly) {
  EXPECT_TRUE(isDomainName("example.com"));
  EXPECT_FALSE(isDomainName("example.com\n"));
  EXPECT_FALSE(isDomainName("\nexample.com"));
  EXPECT_FALSE(isDomainName("example.com and more"));
  EXPECT_FALSE(isDomainName("EXAMPLE.COM"));
  EXPECT_FALSE(isDomainName(""));
}

TEST(ListStateTest, SignedInOnAListWithBothControls) {
  const Elements both = {siteNavigation(), listTabs()};
  struct Case {
    const char* what;
    const char* path;
    Elements content;
    bool inList;
    bool signedIn;
  } cases[] = {
      {"the owned list", "/websites/list", both, true, true},
      {"the collaborations list", "/websites/collaborations", both, true, true},
      {"a list without the tabs", "/websites/list", {siteNavigation()}, true, false},
      {"a list without the entry", "/websites/list", {listTabs()}, true, false},
      {"a list with a disabled entry",
       "/websites/list",
       {navigation("Main", {disabled(link("Websites", dashboardUrl("/websites/list")))}),
        listTabs()},
       true,
       false},
      {"another page", "/account", both, false, false},
      {"a list path with a trailing slash", "/websites/list/", both, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(dashboardUrl(c.path), c.content);
    Observation observation = page.observe();
    EXPECT_EQ(observation.state.inList, c.inList);
    EXPECT_EQ(observation.state.signedIn, c.signedIn);
  }
}

TEST(ViewTest, ListHeadingOnItsOwnPath) {
  struct Case {
    const char* what;
    const char* path;
    Elements content;
    const char* view;
  } cases[] = {
      {"owned", "/websites/list", {heading("My websites")}, "owned"},
      {"owned, spaced and capitalised", "/websites/list", {heading("  MY   Websites ")}, "owned"},
      {"collaborations",
       "/websites/collaborations",
       {heading("Collaboration websites")},
       "collaborations"},
      {"the owned heading on the collaborations path",
       "/websites/collaborations",
       {heading("My websites")},
       "unknown"},
      {"the collaborations heading on the owned path",
       "/websites/list",
       {heading("Collaboration websites")},
       "unknown"},
      {"no heading", "/websites/list", {}, "unknown"},
      {"the text in no heading", "/websites/list", {text("My websites")}, "unknown"},
      {"another page", "/account", {heading("My websites")}, "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(dashboardUrl(c.path), c.content);
    EXPECT_EQ(viewName(page.observe().state.view), c.view);
  }
}

TEST(WebsiteCardTest, GroupWithOneDomainHeadingAndOneSiteToolsControl) {
  const Elements inCard = {heading("example.com"), siteTools};
  struct Case {
    const char* what;
    Elements content;
    std::set<std::string> domains;
    std::vector<std::string> rows;
  } cases[] = {
      {"a card", {card("a", "example.com", inCard)}, {"example.com"}, {"a"}},
      {"capitals in label and heading",
       {card("a", "Example.com", {heading("EXAMPLE.com"), siteTools})},
       {"example.com"},
       {"a"}},
      {"a disabled site tools button",
       {card("a", "example.com", {heading("example.com"), disabled(siteTools)})},
       {"example.com"},
       {"a"}},
      {"a second heading",
       {card("a", "example.com", {heading("example.com"), siteTools, heading("example.com")})},
       {},
       {}},
      {"a second heading of another domain",
       {card("a", "example.com", {heading("example.com"), siteTools, heading("example.org")})},
       {},
       {}},
      {"a second site tools control",
       {card("a", "example.com", {heading("example.com"), siteTools, siteTools})},
       {},
       {}},
      {"site tools that is no control",
       {card("a", "example.com", {heading("example.com"), text("Site tools")})},
       {},
       {}},
      {"a heading that is no direct child",
       {card("a", "example.com", {group({heading("example.com")}), siteTools})},
       {},
       {}},
      {"a label of another domain", {card("a", "example.org", inCard)}, {}, {}},
      {"a group without a label", {group(inCard)}, {}, {}},
      {"two cards with one domain",
       {card("a", "example.com", inCard), card("b", "example.com", inCard)},
       {"example.com"},
       {"a", "b"}},
      {"cards in a labelled list",
       {card("list", "Websites",
             {card("a", "a.example", {heading("a.example"), siteTools}),
              card("b", "b.example", {heading("b.example"), siteTools})})},
       {"a.example", "b.example"},
       {"a", "b"}},
      {"a group of the same name around a card",
       {card("outer", "example.com", {card("a", "example.com", inCard)})},
       {"example.com"},
       {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(dashboardUrl("/websites/list"), c.content);
    Observation observation = page.observe();
    EXPECT_EQ(observation.state.cards.domains, c.domains);
    std::vector<std::string> rows;
    for (const Node* row : observation.state.cards.rows) rows.push_back(page.idOf(row));
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(LoadingTest, BusyPageOrFirstLoadingSign) {
  const json before = withId("before", text("Sites"));
  const json after = withId("after", button("Refresh"));
  auto busy = [](const std::string& role, json value) {
    return with(element(role), {{"busy", std::move(value)}});
  };
  struct Case {
    const char* what;
    json sign;
    bool loading;
  } cases[] = {
      {"a progress indicator", element("AXProgressIndicator"), true},
      {"a busy node", busy("AXGroup", true), true},
      {"a loading group", labelled("AXGroup", "Loading"), true},
      {"a group loading with dots", labelled("AXGroup", "Loading..."), true},
      {"a group loading with an ellipsis", labelled("AXGroup", "LOADING\u2026"), true},
      {"loading text in no group", text("Loading\u2026"), false},
      {"a group loading something", labelled("AXGroup", "Loading websites"), false},
      {"busy as a number", busy("AXGroup", 1), false},
      {"busy false", busy("AXGroup", false), false},
      {"a busy text field", busy("AXTextField", true), true},
      {"a busy text area", busy("AXTextArea", true), true},
      {"a busy nested web area", busy("AXWebArea", true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedPage page(dashboardUrl("/websites/list"),
                      Elements{before, withId("sign", c.sign), after});
    EXPECT_EQ(page.observe().state.loading, c.loading);
    EXPECT_EQ(page.desktop->count("copy", "before", "AXElementBusy"), 1);
    // The scan stops at the first sign; the role test comes before the busy read.
    EXPECT_EQ(page.desktop->count("copy", "after", "AXElementBusy"), c.loading ? 0 : 1);
  }
}

TEST(LoadingTest, ProgressIndicatorIsNotAskedIfBusy) {
  ObservedPage page(dashboardUrl("/websites/list"),
                    Elements{withId("sign", element("AXProgressIndicator"))});
  EXPECT_TRUE(page.observe().state.loading);
  EXPECT_EQ(page.desktop->count("copy", "sign", "AXElementBusy"), 0);
}

TEST(LoadingTest, BusyWebAreaNeedsNoScan) {
  ObservedPage page(
      dashboardUrl("/websites/list"),
      Elements{withId("sign", element("AXProgressIndicator")), withId("after", element("AXGroup"))},
      /*busy=*/true);
  EXPECT_TRUE(page.observe().state.loading);
  EXPECT_EQ(page.desktop->count("copy", "webArea", "AXElementBusy"), 1);
  EXPECT_EQ(page.desktop->count("copy", "after", "AXElementBusy"), 0);
}

}  // namespace
}  // namespace dashbridge
