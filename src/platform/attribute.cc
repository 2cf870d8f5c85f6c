#include "platform/attribute.h"

namespace dashbridge {

std::string_view attributeName(Attribute attribute) {
  switch (attribute) {
    case Attribute::role:
      return "AXRole";
    case Attribute::subrole:
      return "AXSubrole";
    case Attribute::title:
      return "AXTitle";
    case Attribute::description:
      return "AXDescription";
    case Attribute::value:
      return "AXValue";
    case Attribute::url:
      return "AXURL";
    case Attribute::enabled:
      return "AXEnabled";
    case Attribute::selected:
      return "AXSelected";
    case Attribute::elementBusy:
      return "AXElementBusy";
    case Attribute::focusedWindow:
      return "AXFocusedWindow";
    case Attribute::children:
      return "AXChildren";
    case Attribute::childCount:
      return "AXChildCount";
    case Attribute::servesAsTitleForUIElements:
      return "AXServesAsTitleForUIElements";
    case Attribute::namedFromContent:
      return "AXNamedFromContent";
  }
  return "";  // a value outside the enumeration
}

std::optional<Attribute> attributeNamed(std::string_view name) {
  for (Attribute attribute : kAttributes) {
    if (attributeName(attribute) == name) return attribute;
  }
  return std::nullopt;
}

}  // namespace dashbridge
