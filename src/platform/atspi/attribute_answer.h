#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATTRIBUTE_ANSWER_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATTRIBUTE_ANSWER_H_

#include "platform/atspi/atspi_element.h"
#include "platform/attribute.h"

namespace dashbridge {

/// How the Linux backend answers one attribute of one element: from the element's facts
/// alone, or by which AT-SPI calls.
enum class AttributeAnswer {
  /// From the facts: the role, and the enabled, selected and busy states.
  role,
  enabled,
  selectedFromStates,
  busy,
  /// The selected state asked of the element itself, where the facts hold only the
  /// states a page's shared reads give.
  ownSelectedState,
  /// A failed read: what the element does not have, or must not give.
  unsupported,
  /// No children: a document out of sight reads as an empty group.
  noChildren,
  /// The elements it labels or describes, from its relations.
  labelledTargets,
  /// Whether the browser names it from its content, from its object attributes.
  namedFromContent,
  /// Its name, its description or its child count, read together where asked together.
  title,
  description,
  childCount,
  /// A static text's own text.
  staticText,
  /// Its subrole, from its role or its object attributes.
  subrole,
  /// Its children, as the browser's way of listing them needs.
  children,
  /// A document's address.
  documentUrl,
  /// A link's address.
  linkUrl,
  /// An application's active window.
  activeFrame,
};

/// How `attribute` of an element with `facts` is answered. Of a text field nothing is read
/// but its states and whom it labels, and of a document out of sight nothing but its
/// states: not a name, text or children, however it is asked.
AttributeAnswer answerFor(Attribute attribute, const AtspiElementHandle::Facts& facts);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATTRIBUTE_ANSWER_H_
