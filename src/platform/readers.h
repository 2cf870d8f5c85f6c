#ifndef DASHBRIDGE_PLATFORM_READERS_H_
#define DASHBRIDGE_PLATFORM_READERS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace dashbridge {

// The attribute readers. Each is total: a failed read, a missing value and a value of
// the wrong kind give the neutral result, so callers test for content, never for errors.

/// The attribute's value of whatever kind; none on a failed read.
AttributeValue value(AccessibilityServices& services, const Element& element,
                     std::string_view attribute);

/// The attribute's text, trimmed of white space and line breaks; "" unless it is text.
std::string text(AccessibilityServices& services, const Element& element,
                 std::string_view attribute);

/// The "AXChildren" list in the interface's order; empty unless it is a list.
std::vector<Element> children(AccessibilityServices& services, const Element& element);

/// The attribute's element; null unless it is an element.
Element element(AccessibilityServices& services, const Element& element,
                std::string_view attribute);

/// The "AXURL" value: a URL value as it is, else the trimmed text parsed as a URL.
std::optional<Url> url(AccessibilityServices& services, const Element& element);

/// The attribute's boolean; none unless it is a boolean.
std::optional<bool> boolean(AccessibilityServices& services, const Element& element,
                            std::string_view attribute);

/// True when the attribute reads as a number equal to 1.
bool readsOne(AccessibilityServices& services, const Element& element,
              std::string_view attribute);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_READERS_H_
