#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ELEMENT_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ELEMENT_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/atspi/atspi_application.h"
#include "platform/atspi/atspi_replies.h"
#include "platform/atspi/ax_translation.h"
#include "platform/element.h"

namespace dashbridge {

/// An element handle of the AT-SPI binding: an object of an application, by its path.
/// Two handles denote the same element when their bus names and object paths are equal.
class AtspiElementHandle : public ElementHandle {
 public:
  AtspiElementHandle(std::shared_ptr<AtspiApplication> application, std::string path)
      : application_(std::move(application)), path_(std::move(path)) {}

  const std::shared_ptr<AtspiApplication>& application() const { return application_; }
  const std::string& busName() const { return application_->busName; }
  const std::string& path() const { return path_; }

  /// The element's AT-SPI role and states, read together once per command (see
  /// AtspiAccessibilityServices::forgetReads) since most attributes need both.
  struct Facts {
    AtspiRole role = ATSPI_ROLE_INVALID;
    StateBits states = 0;
    std::string_view axRole;
    /// False where the states are only those a page's shared reads give (PageFacts): any
    /// other is read of the element itself when asked for.
    bool allStates = true;
    /// A web view of a window without a tab list: it stands for the window's one
    /// selected tab (docs/platforms.md tells why).
    bool standsForTab = false;
  };
  struct FactsRead {
    std::uint64_t command = 0;  // 0: not read yet
    bool readable = false;
    Facts facts;
  };
  FactsRead& factsRead() const { return factsRead_; }

  /// The element's name, description and attributes, read together once per command
  /// when its title or description is first asked for.
  struct PropertiesRead {
    std::uint64_t command = 0;  // 0: not read yet
    std::optional<AccessibleProperties> properties;
  };
  PropertiesRead& propertiesRead() const { return propertiesRead_; }

 private:
  std::shared_ptr<AtspiApplication> application_;
  std::string path_;
  mutable FactsRead factsRead_;
  mutable PropertiesRead propertiesRead_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ELEMENT_H_
