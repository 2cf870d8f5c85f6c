#ifndef DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_AX_OBJECTS_H_
#define DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_AX_OBJECTS_H_

#include <ApplicationServices/ApplicationServices.h>

#include <string>

#include "cf_objects.h"

/// One reference to an element of the served desktop. Every copy of an element is a new
/// object, equal by CFEqual and CFHash to the others of the same element, as the system's
/// are. A messaging time-out belongs to the one object it was set on.
struct __AXUIElement final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kElementType;
  __AXUIElement(int id, std::string name) : Object(kTypeId), id(id), name(std::move(name)) {}
  bool equals(const Object& other) const override {
    return id == static_cast<const __AXUIElement&>(other).id;
  }
  CFHashCode hash() const override { return static_cast<CFHashCode>(id) * 2654435761u; }
  std::string describe() const override { return "AXUIElement " + name; }
  const int id;
  const std::string name;
  float timeout = 0;  // 0: the system's default
};

/// An AXValue: an AXError in a multiple-values result, or a point standing for a value of
/// a kind the binding does not read.
struct __AXValue final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kAXValueObjectType;
  __AXValue(AXValueType valueType, AXError error)
      : Object(kTypeId), valueType(valueType), error(error) {}
  bool equals(const Object& other) const override {
    const auto& value = static_cast<const __AXValue&>(other);
    return valueType == value.valueType && error == value.error;
  }
  std::string describe() const override {
    return valueType == kAXValueTypeAXError ? "AXValue of AXError " + std::to_string(error)
                                            : "AXValue of a point";
  }
  const AXValueType valueType;
  const AXError error;
};

#endif  // DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_AX_OBJECTS_H_
