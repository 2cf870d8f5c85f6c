#ifndef DASHBRIDGE_PLATFORM_ELEMENT_H_
#define DASHBRIDGE_PLATFORM_ELEMENT_H_

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/url.h"

namespace dashbridge {

/// The backend's own record of one element of another application's accessibility
/// tree. The logic never looks inside: it passes handles back to the services and
/// compares them only with AccessibilityServices::equal.
class ElementHandle {
 public:
  virtual ~ElementHandle() = default;
};

/// A shared, reference-counted element handle; null stands for "no element".
using Element = std::shared_ptr<const ElementHandle>;

/// An attribute value of a kind the logic does not use (a size, a range, ...).
struct OtherValue {
  friend bool operator==(const OtherValue&, const OtherValue&) = default;
};

/// One attribute value: none, text, boolean, number, URL, element, list of elements,
/// or another kind.
using AttributeValue = std::variant<std::monostate, std::string, bool, double, Url, Element,
                                    std::vector<Element>, OtherValue>;

/// The outcome of copying one attribute: result code 0 on success. A failed copy may
/// still carry a value, which callers ignore.
struct AttributeRead {
  int result = 0;
  AttributeValue value;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ELEMENT_H_
