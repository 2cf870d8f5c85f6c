#include "platform/readers.h"

namespace dashbridge {
AttributeValue value(AccessibilityServices& services, const Element& element,
                     std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  if (read.result != 0) return std::monostate{};
  return std::move(read.value);
}

Element element(AccessibilityServices& services, const Element& element,
                std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  if (auto* e = successful<Element>(read)) return std::move(*e);
  return nullptr;
}

std::optional<Url> url(AccessibilityServices& services, const Element& element) {
  AttributeRead read = services.copyAttributeValue(element, "AXURL");
  if (auto* u = successful<Url>(read)) return std::move(*u);
  return Url::parse(text(services, element, "AXURL"));
}

bool readsOne(AccessibilityServices& services, const Element& element,
              std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  auto* number = successful<double>(read);
  return number != nullptr && *number == 1;
}

}  // namespace dashbridge
