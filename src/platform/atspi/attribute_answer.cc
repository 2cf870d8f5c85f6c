#include "platform/atspi/attribute_answer.h"

#include <string_view>

#include "platform/atspi/ax_translation.h"
#include "platform/roles.h"

namespace dashbridge {
namespace {

// An application element's role, as the translation of AT-SPI roles gives it.
constexpr std::string_view kApplicationRole = "AXApplication";

}  // namespace

AttributeAnswer answerFor(Attribute attribute, const AtspiElementHandle::Facts& facts) {
  bool field = isTextEntryRole(facts.axRole);
  bool closed = field || isUnshownDocument(facts.role, facts.states);
  switch (attribute) {
    case Attribute::role:
      return AttributeAnswer::role;
    case Attribute::enabled:
      return AttributeAnswer::enabled;
    case Attribute::selected:
      return facts.allStates ? AttributeAnswer::selectedFromStates
                             : AttributeAnswer::ownSelectedState;
    case Attribute::elementBusy:
      return AttributeAnswer::busy;
    case Attribute::servesAsTitleForUIElements:
      // An element holding a field may label another, which is then named with what is
      // typed into the field.
      return closed && !field ? AttributeAnswer::unsupported : AttributeAnswer::labelledTargets;
    case Attribute::childCount:
      if (closed) return field ? AttributeAnswer::unsupported : AttributeAnswer::noChildren;
      return AttributeAnswer::childCount;
    case Attribute::namedFromContent:
      return closed ? AttributeAnswer::unsupported : AttributeAnswer::namedFromContent;
    case Attribute::title:
      return closed ? AttributeAnswer::unsupported : AttributeAnswer::title;
    case Attribute::description:
      return closed ? AttributeAnswer::unsupported : AttributeAnswer::description;
    case Attribute::value:
      return closed || facts.axRole != kStaticTextRole ? AttributeAnswer::unsupported
                                                       : AttributeAnswer::staticText;
    case Attribute::subrole:
      return closed ? AttributeAnswer::unsupported : AttributeAnswer::subrole;
    case Attribute::children:
      return closed ? AttributeAnswer::unsupported : AttributeAnswer::children;
    case Attribute::url:
      if (closed) return AttributeAnswer::unsupported;
      if (facts.axRole == kWebAreaRole) return AttributeAnswer::documentUrl;
      if (facts.axRole == kLinkRole) return AttributeAnswer::linkUrl;
      return AttributeAnswer::unsupported;
    case Attribute::focusedWindow:
      return !closed && facts.axRole == kApplicationRole ? AttributeAnswer::activeFrame
                                                         : AttributeAnswer::unsupported;
  }
  return AttributeAnswer::unsupported;  // a value outside the enumeration
}

}  // namespace dashbridge
