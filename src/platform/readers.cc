#include "platform/readers.h"

namespace dashbridge {

AttributeValue value(AttributeRead& read) {
  if (read.result != 0) return std::monostate{};
  return std::move(read.value);
}

AttributeValue value(AccessibilityServices& services, const Element& element,
                     std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return value(read);
}

Element element(AttributeRead& read) {
  if (auto* e = successful<Element>(read)) return std::move(*e);
  return nullptr;
}

Element element(AccessibilityServices& services, const Element& element,
                std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return dashbridge::element(read);
}

std::optional<Url> url(AccessibilityServices& services, const Element& element,
                       AttributeRead& firstRead) {
  if (auto* u = successful<Url>(firstRead)) return std::move(*u);
  return Url::parse(text(services, element, "AXURL"));
}

std::optional<Url> url(AccessibilityServices& services, const Element& element) {
  AttributeRead read = services.copyAttributeValue(element, "AXURL");
  return url(services, element, read);
}

bool readsOne(AttributeRead& read) {
  auto* number = successful<double>(read);
  return number != nullptr && *number == 1;
}

bool readsOne(AccessibilityServices& services, const Element& element,
              std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return readsOne(read);
}

}  // namespace dashbridge
