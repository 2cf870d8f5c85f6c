/*
 * Checks answerFor, which maps an attribute and an element's facts to the kind of answer that
 * attribute gets. The facts are built by hand, so no accessible object or bus is needed. One table
 * pairs each question with its expected answer, and a single loop runs through it. Many rows ask
 * the same attribute of different elements, so that the fact which changes the answer stands out.
 */
#include "platform/atspi/attribute_answer.h"

#include <gtest/gtest.h>

#include "platform/roles.h"

namespace dashbridge {
namespace {

// AT-SPI numbers its states, so each one becomes a bit by shifting. Starting from StateBits{1}
// rather than a plain 1 does the shift in the mask's own type, which also has room for states past
// bit 31.
constexpr StateBits kShown = StateBits{1} << ATSPI_STATE_SHOWING | StateBits{1}
                                                                       << ATSPI_STATE_VISIBLE;

// Elements are on screen unless a case passes other states. The remaining fields, allStates among
// them, keep their defaults, so a case that needs another value sets it afterwards.
AtspiElementHandle::Facts facts(AtspiRole role, std::string_view axRole,
                                StateBits states = kShown) {
  return AtspiElementHandle::Facts{.role = role, .states = states, .axRole = axRole};
}

// What is asked decides the answer with the element's facts, before any call: a field
// gives its states and whom it labels, a document out of sight its states and no
// children, and the rest by role.
TEST(AttributeAnswerTest, TheFactsDecideHowEachAttributeIsAnswered) {
  const AtspiElementHandle::Facts field = facts(ATSPI_ROLE_ENTRY, kTextFieldRole);
  // With a mask of 0 neither showing nor visible is set. The web document role matters too: the
  // rows for this element expect noChildren for the child count, but unsupported for the list of
  // children.
  const AtspiElementHandle::Facts unshown = facts(ATSPI_ROLE_DOCUMENT_WEB, kGroupRole, 0);
  const AtspiElementHandle::Facts group = facts(ATSPI_ROLE_PANEL, kGroupRole);
  // Same roles and states as the tab built inside the table; only allStates differs. That alone
  // moves the expected answer for selected from selectedFromStates to ownSelectedState.
  AtspiElementHandle::Facts sharedStatesOnly = facts(ATSPI_ROLE_PAGE_TAB, kTabRole);
  sharedStatesOnly.allStates = false;
  // The text in what only labels a failure; the attribute and the facts are the input.
  struct Case {
    const char* what;
    Attribute attribute;
    AtspiElementHandle::Facts facts;
    AttributeAnswer answer;
  };
  // Rows are best read in pairs. Asked for title, the group gives title but the field unsupported.
  // Asked for url, a web document gives documentUrl, a link linkUrl and a group unsupported. A new
  // attribute or exception needs a row for an element that gets the answer and one for an element
  // that does not.
  const Case cases[] = {
      {"a field's role", Attribute::role, field, AttributeAnswer::role},
      {"a field's enabled state", Attribute::enabled, field, AttributeAnswer::enabled},
      {"a field's busy state", Attribute::elementBusy, field, AttributeAnswer::busy},
      {"whom a field labels", Attribute::servesAsTitleForUIElements, field,
       AttributeAnswer::labelledTargets},
      {"a field's title", Attribute::title, field, AttributeAnswer::unsupported},
      {"a field's description", Attribute::description, field, AttributeAnswer::unsupported},
      {"a field's value", Attribute::value, field, AttributeAnswer::unsupported},
      {"a field's children", Attribute::children, field, AttributeAnswer::unsupported},
      {"a field's child count", Attribute::childCount, field, AttributeAnswer::unsupported},
      {"a field's subrole", Attribute::subrole, field, AttributeAnswer::unsupported},
      {"a field's name from content", Attribute::namedFromContent, field,
       AttributeAnswer::unsupported},
      {"an unshown document's child count", Attribute::childCount, unshown,
       AttributeAnswer::noChildren},
      {"an unshown document's children", Attribute::children, unshown,
       AttributeAnswer::unsupported},
      {"whom an unshown document labels", Attribute::servesAsTitleForUIElements, unshown,
       AttributeAnswer::unsupported},
      {"an unshown document's busy state", Attribute::elementBusy, unshown, AttributeAnswer::busy},
      {"the page's address", Attribute::url, facts(ATSPI_ROLE_DOCUMENT_WEB, kWebAreaRole),
       AttributeAnswer::documentUrl},
      {"a link's address", Attribute::url, facts(ATSPI_ROLE_LINK, kLinkRole),
       AttributeAnswer::linkUrl},
      {"a group's address", Attribute::url, group, AttributeAnswer::unsupported},
      {"a static text's value", Attribute::value, facts(ATSPI_ROLE_STATIC, kStaticTextRole),
       AttributeAnswer::staticText},
      {"a group's value", Attribute::value, group, AttributeAnswer::unsupported},
      {"a group's title", Attribute::title, group, AttributeAnswer::title},
      {"a group's description", Attribute::description, group, AttributeAnswer::description},
      {"a group's child count", Attribute::childCount, group, AttributeAnswer::childCount},
      {"a group's children", Attribute::children, group, AttributeAnswer::children},
      {"a group's subrole", Attribute::subrole, group, AttributeAnswer::subrole},
      {"whom a group labels", Attribute::servesAsTitleForUIElements, group,
       AttributeAnswer::labelledTargets},
      {"a group's name from content", Attribute::namedFromContent, group,
       AttributeAnswer::namedFromContent},
      {"an application's focused window", Attribute::focusedWindow,
       facts(ATSPI_ROLE_APPLICATION, "AXApplication"), AttributeAnswer::activeFrame},
      {"a window's focused window", Attribute::focusedWindow, facts(ATSPI_ROLE_FRAME, "AXWindow"),
       AttributeAnswer::unsupported},
      {"a tab's selection among all its states", Attribute::selected,
       facts(ATSPI_ROLE_PAGE_TAB, kTabRole), AttributeAnswer::selectedFromStates},
      {"a tab's selection beside shared states only", Attribute::selected, sharedStatesOnly,
       AttributeAnswer::ownSelectedState},
  };
  for (const Case& c : cases) {
    // The rows share one assertion, so the trace is what tells which of them failed. EXPECT_EQ
    // lets the later rows run after a failure.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(answerFor(c.attribute, c.facts), c.answer);
  }
}

}  // namespace
}  // namespace dashbridge
