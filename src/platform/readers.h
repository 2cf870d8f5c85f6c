#ifndef DASHBRIDGE_PLATFORM_READERS_H_
#define DASHBRIDGE_PLATFORM_READERS_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "platform/text.h"

namespace dashbridge {

// The attribute readers. Each is total: a failed read, a missing value and a value of
// the wrong kind give the neutral result, so callers test for content, never for errors.
// Each comes in two forms: one that reads the attribute, and one that interprets a read
// already made (by a bulk read, say) by the same rules, taking the value out of it.
// The text, children and boolean readers are defined here, inline: a page of 6000 nodes
// takes some fifty thousand of their reads, and out of line each call, with the value's
// destruction behind it, cost some fifteen instructions beyond the read.

/// The value of `read` when the copy succeeded and holds a T; null otherwise. The readers
/// look into the copy in place: moving each value out first would cost a copy of the
/// value's variant per read.
template <typename T>
T* successful(AttributeRead& read) {
  return read.result == 0 ? std::get_if<T>(&read.value) : nullptr;
}

/// The value of whatever kind; none on a failed read.
AttributeValue value(AttributeRead& read);
AttributeValue value(AccessibilityServices& services, const Element& element,
                     std::string_view attribute);

/// The text, trimmed of white space and line breaks; "" unless it is text.
inline std::string text(AttributeRead& read) {
  auto* s = successful<std::string>(read);
  if (s == nullptr) return {};
  // Most texts have nothing to trim; those are handed on without a copy.
  if (endsVisibleAscii(*s)) return std::move(*s);
  std::string_view trimmed = trimReaderWhiteSpace(*s);
  if (trimmed.size() == s->size()) return std::move(*s);
  return std::string(trimmed);
}
inline std::string text(AccessibilityServices& services, const Element& element,
                        std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return text(read);
}

/// A list of elements in the interface's order; empty unless it is a list. The
/// "AXChildren" list is the one read this way.
inline std::vector<Element> children(AttributeRead& read) {
  auto* list = successful<std::vector<Element>>(read);
  if (list == nullptr) return {};
  return std::move(*list);
}
inline std::vector<Element> children(AccessibilityServices& services, const Element& element) {
  AttributeRead read = services.copyAttributeValue(element, "AXChildren");
  return children(read);
}

/// The element; null unless it is an element.
Element element(AttributeRead& read);
Element element(AccessibilityServices& services, const Element& element,
                std::string_view attribute);

/// The "AXURL" value: a URL value as it is, else the trimmed text parsed as a URL. The
/// first form takes the first read of "AXURL" already made and makes the second read, of
/// the text, only when that one holds no URL value.
std::optional<Url> url(AccessibilityServices& services, const Element& element,
                       AttributeRead& firstRead);
std::optional<Url> url(AccessibilityServices& services, const Element& element);

/// The boolean; none unless it is a boolean.
inline std::optional<bool> boolean(AttributeRead& read) {
  auto* b = successful<bool>(read);
  if (b == nullptr) return std::nullopt;
  return *b;
}
inline std::optional<bool> boolean(AccessibilityServices& services, const Element& element,
                                   std::string_view attribute) {
  AttributeRead read = services.copyAttributeValue(element, attribute);
  return boolean(read);
}

/// True when the read is a number equal to 1.
bool readsOne(AttributeRead& read);
bool readsOne(AccessibilityServices& services, const Element& element,
              std::string_view attribute);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_READERS_H_
