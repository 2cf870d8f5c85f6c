#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ELEMENT_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ELEMENT_H_

#include <atspi/atspi.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/atspi/accessible_properties.h"
#include "platform/atspi/ax_translation.h"
#include "platform/element.h"

namespace dashbridge {

/// An element handle of the AT-SPI binding: one reference to an AtspiAccessible, dropped
/// with the last copy of the handle. Two handles denote the same element when their bus
/// names and object paths are equal.
class AtspiElementHandle : public ElementHandle {
 public:
  /// Takes over the caller's reference to `accessible`.
  explicit AtspiElementHandle(AtspiAccessible* accessible) : accessible_(accessible) {}
  ~AtspiElementHandle() override { g_object_unref(accessible_); }
  AtspiElementHandle(const AtspiElementHandle&) = delete;
  AtspiElementHandle& operator=(const AtspiElementHandle&) = delete;

  AtspiAccessible* get() const { return accessible_; }
  /// The unique bus name of the application that serves the element; empty when unknown.
  std::string_view busName() const {
    const AtspiObject& object = accessible_->parent;
    return object.app != nullptr && object.app->bus_name != nullptr ? object.app->bus_name
                                                                     : "";
  }
  std::string_view path() const {
    return accessible_->parent.path != nullptr ? accessible_->parent.path : "";
  }

  /// The element's AT-SPI role and states, read together once per command (see
  /// AtspiAccessibilityServices::forgetReads) since most attributes need both.
  struct Facts {
    AtspiRole role = ATSPI_ROLE_INVALID;
    StateBits states = 0;
    std::string_view axRole;
  };
  struct FactsRead {
    std::uint64_t command = 0;  // 0: not read yet
    bool readable = false;
    Facts facts;
  };
  FactsRead& factsRead() const { return factsRead_; }

  /// The element's name, description, "xml-roles" and child count, read together once
  /// per command when the first of them is asked for.
  struct PropertiesRead {
    std::uint64_t command = 0;  // 0: not read yet
    std::optional<AccessibleProperties> properties;
  };
  PropertiesRead& propertiesRead() const { return propertiesRead_; }

 private:
  AtspiAccessible* accessible_;
  mutable FactsRead factsRead_;
  mutable PropertiesRead propertiesRead_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ELEMENT_H_
