#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_ACCESSIBILITY_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_ACCESSIBILITY_H_

#include <ApplicationServices/ApplicationServices.h>

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/macos/cf_holder.h"
#include "platform/platform.h"

namespace dashbridge {

/// The accessibility services over the ApplicationServices AXUIElement functions. Result
/// codes are the AXError values as the system returns them.
class MacAccessibilityServices : public AccessibilityServices {
 public:
  bool isProcessTrusted() override;
  void promptForTrust() override;
  /// Also, the first time for each process, asks the application to expose the content
  /// of its pages (see docs/platforms.md): reads its role and sets "AXManualAccessibility",
  /// or "AXEnhancedUserInterface" where that is refused. Neither touches a page.
  Element createApplication(int processIdentifier) override;
  /// Applies to requests made through `application` itself; requests through the elements
  /// read out of it keep the system's default time-out.
  void setMessagingTimeout(const Element& application, double seconds) override;
  AttributeRead copyAttributeValue(const Element& element, Attribute attribute) override;
  /// One AXUIElementCopyMultipleAttributeValues call per element, for all of that
  /// element's requests together.
  std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) override;
  /// Performs the element's "AXPress" action.
  int press(const Element& element) override;
  bool equal(const Element& a, const Element& b) override;
  /// CFHash, which agrees with CFEqual.
  std::size_t hash(const Element& element) override;

 private:
  /// The CFString of an attribute or action name, made once per name; null when the name
  /// is not UTF-8.
  CFStringRef name(std::string_view text);
  /// The attribute's CFString: the accessibility interface names each attribute as
  /// attributeName does.
  CFStringRef name(Attribute attribute) { return name(attributeName(attribute)); }
  void askForPageContent(AXUIElementRef application);

  std::map<std::string, CFHolder<CFStringRef>, std::less<>> names_;
  std::set<int> askedProcesses_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_ACCESSIBILITY_H_
