#include "platform/readers.h"

#include <utility>
#include <variant>

#include "platform/text.h"

namespace dashbridge {
namespace {

// The value of `read` when the copy succeeded and holds a T; null otherwise.
template <typename T>
T* successful(AttributeRead& read) {
  return read.result == 0 ? std::get_if<T>(&read.value) : nullptr;
}

}  // namespace

std::string text(AttributeRead& read) {
  auto* s = successful<std::string>(read);
  if (s == nullptr) return {};
  return std::string(trimReaderWhiteSpace(*s));
}

std::string text(AccessibilityServices& services, const Element& element, Attribute attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return text(read);
}

std::vector<Element> children(AttributeRead& read) {
  if (auto* list = successful<std::vector<Element>>(read)) return std::move(*list);
  return {};
}

std::vector<Element> children(AccessibilityServices& services, const Element& element) {
  AttributeRead read = services.copyAttributeValue(element, Attribute::children);
  return children(read);
}

Element element(AttributeRead& read) {
  if (auto* e = successful<Element>(read)) return std::move(*e);
  return nullptr;
}

Element element(AccessibilityServices& services, const Element& element, Attribute attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return dashbridge::element(read);
}

std::optional<Url> url(AccessibilityServices& services, const Element& element,
                       AttributeRead& firstRead) {
  if (auto* u = successful<Url>(firstRead)) return std::move(*u);
  return Url::parse(text(services, element, Attribute::url));
}

std::optional<Url> url(AccessibilityServices& services, const Element& element) {
  AttributeRead read = services.copyAttributeValue(element, Attribute::url);
  return url(services, element, read);
}

std::optional<bool> boolean(AttributeRead& read) {
  if (auto* b = successful<bool>(read)) return *b;
  return std::nullopt;
}

std::optional<bool> boolean(AccessibilityServices& services, const Element& element,
                            Attribute attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return boolean(read);
}

bool readsOne(AttributeRead& read) {
  auto* number = successful<double>(read);
  return number != nullptr && *number == 1;
}

}  // namespace dashbridge
