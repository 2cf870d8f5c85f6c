#ifndef DASHBRIDGE_PLATFORM_READERS_H_
#define DASHBRIDGE_PLATFORM_READERS_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace dashbridge {

// The attribute readers. Each is total: a failed read, a missing value and a value of
// the wrong kind give the neutral result, so callers test for content, never for errors.
// Most come in two forms: one that reads the attribute, and one that interprets a read
// already made (by a bulk read, say) by the same rules, taking the value out of it.

/// The text, trimmed of white space and line breaks; "" unless it is text.
std::string text(AttributeRead& read);
std::string text(AccessibilityServices& services, const Element& element, Attribute attribute);

/// A list of elements in the interface's order; empty unless it is a list. The
/// children are the list read this way.
std::vector<Element> children(AttributeRead& read);
std::vector<Element> children(AccessibilityServices& services, const Element& element);

/// The element; null unless it is an element.
Element element(AttributeRead& read);
Element element(AccessibilityServices& services, const Element& element, Attribute attribute);

/// The url attribute: a URL value as it is, else the trimmed text parsed as a URL. The
/// first form takes the first read of the url already made and makes the second read, of
/// the text, only when that one holds no URL value.
std::optional<Url> url(AccessibilityServices& services, const Element& element,
                       AttributeRead& firstRead);
std::optional<Url> url(AccessibilityServices& services, const Element& element);

/// The boolean; none unless it is a boolean.
std::optional<bool> boolean(AttributeRead& read);
std::optional<bool> boolean(AccessibilityServices& services, const Element& element,
                            Attribute attribute);

/// True when the read is a number equal to 1.
bool readsOne(AttributeRead& read);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_READERS_H_
