#include "platform/readers.h"

#include "platform/text.h"

namespace dashbridge {
namespace {

// The value of `read` when the copy succeeded and holds a T; null otherwise. The readers
// look into the copy in place: a page costs tens of thousands of reads, and moving each
// value out first would cost a copy of the value's variant per read.
template <typename T>
T* successful(AttributeRead& read) {
  return read.result == 0 ? std::get_if<T>(&read.value) : nullptr;
}

}  // namespace

AttributeValue value(AccessibilityServices& services, const Element& element,
                     std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  if (read.result != 0) return std::monostate{};
  return std::move(read.value);
}

std::string text(AccessibilityServices& services, const Element& element,
                 std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  auto* s = successful<std::string>(read);
  if (s == nullptr) return {};
  // Most texts have nothing to trim; those are handed on without a copy.
  if (endsVisibleAscii(*s)) return std::move(*s);
  std::string_view trimmed = trimReaderWhiteSpace(*s);
  if (trimmed.size() == s->size()) return std::move(*s);
  return std::string(trimmed);
}

std::vector<Element> children(AccessibilityServices& services, const Element& element) {
  AttributeRead read = services.copyAttributeValue(element, "AXChildren");
  if (auto* list = successful<std::vector<Element>>(read)) return std::move(*list);
  return {};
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

std::optional<bool> boolean(AccessibilityServices& services, const Element& element,
                            std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  if (auto* b = successful<bool>(read)) return *b;
  return std::nullopt;
}

bool readsOne(AccessibilityServices& services, const Element& element,
              std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  auto* number = successful<double>(read);
  return number != nullptr && *number == 1;
}

}  // namespace dashbridge
