#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ACCESSIBILITY_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ACCESSIBILITY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/atspi/atspi_element.h"
#include "platform/platform.h"

namespace dashbridge {

/// The accessibility services over AT-SPI2 (libatspi on the accessibility bus). Attribute
/// and action names are translated as docs/platforms.md tells; errors of the interface
/// are never printed and every one of them reads as "no value".
class AtspiAccessibilityServices : public AccessibilityServices {
 public:
  /// True when the session's accessibility bus answers and its switch (org.a11y.Status
  /// IsEnabled) is on.
  bool isProcessTrusted() override;
  /// Turns the session's accessibility switch on: the one-time step a user takes.
  void promptForTrust() override;
  /// The application registered on the accessibility bus by that process; null, which
  /// reads as nothing, when there is none.
  Element createApplication(int processIdentifier) override;
  /// Sets the time-out of every AT-SPI call, for all applications alike.
  void setMessagingTimeout(const Element& application, double seconds) override;
  AttributeRead copyAttributeValue(const Element& element,
                                   std::string_view attribute) override;
  /// One request after the other.
  std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) override;
  /// "AXPress" is the element's default action, its first.
  int performAction(const Element& element, std::string_view action) override;
  bool equal(const Element& a, const Element& b) override;
  /// Of the bus name and object path, as equal compares them.
  std::size_t hash(const Element& element) override;

  /// The process of the application whose frame is active (the one that has the keyboard
  /// focus); none when no frame, or more than one, is active.
  std::optional<int> activeApplicationProcess();
  /// Starts a new command: roles and states read before are read again when asked for,
  /// since events may have changed them.
  void forgetReads() { ++command_; }

 private:
  bool connect();
  /// The element's role and states; null when they cannot be read.
  const AtspiElementHandle::Facts* facts(const AtspiElementHandle& element);
  /// The element's name, description, "xml-roles" and child count in one call; null when
  /// the call fails, and the single calls then serve.
  const AccessibleProperties* properties(const AtspiElementHandle& element);
  /// The child of `application` whose frame is active, or null.
  Element activeFrame(const AtspiElementHandle& application);

  bool connected_ = false;
  int timeoutMilliseconds_ = -1;  // the bus's default until a time-out is set
  std::uint64_t command_ = 1;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ACCESSIBILITY_H_
