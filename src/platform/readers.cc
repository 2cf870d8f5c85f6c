#include "platform/readers.h"

#include "platform/text.h"

namespace dashbridge {
namespace {

AttributeValue copied(AccessibilityServices& services, const Element& element,
                      std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  if (read.result != 0) return std::monostate{};
  return std::move(read.value);
}

}  // namespace

AttributeValue value(AccessibilityServices& services, const Element& element,
                     std::string_view attribute) {
  return copied(services, element, attribute);
}

std::string text(AccessibilityServices& services, const Element& element,
                 std::string_view attribute) {
  AttributeValue v = copied(services, element, attribute);
  if (auto* s = std::get_if<std::string>(&v)) return trimReaderWhiteSpace(*s);
  return {};
}

std::vector<Element> children(AccessibilityServices& services, const Element& element) {
  AttributeValue v = copied(services, element, "AXChildren");
  if (auto* list = std::get_if<std::vector<Element>>(&v)) return std::move(*list);
  return {};
}

Element element(AccessibilityServices& services, const Element& element,
                std::string_view attribute) {
  AttributeValue v = copied(services, element, attribute);
  if (auto* e = std::get_if<Element>(&v)) return std::move(*e);
  return nullptr;
}

std::optional<Url> url(AccessibilityServices& services, const Element& element) {
  AttributeValue v = copied(services, element, "AXURL");
  if (auto* u = std::get_if<Url>(&v)) return std::move(*u);
  return Url::parse(text(services, element, "AXURL"));
}

std::optional<bool> boolean(AccessibilityServices& services, const Element& element,
                            std::string_view attribute) {
  AttributeValue v = copied(services, element, attribute);
  if (auto* b = std::get_if<bool>(&v)) return *b;
  return std::nullopt;
}

bool readsOne(AccessibilityServices& services, const Element& element,
              std::string_view attribute) {
  AttributeValue v = copied(services, element, attribute);
  auto* number = std::get_if<double>(&v);
  return number != nullptr && *number == 1;
}

}  // namespace dashbridge
