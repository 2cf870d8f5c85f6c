#include "platform/macos/macos_accessibility.h"

#include <memory>
#include <utility>

#include "platform/macos/cf_string.h"
#include "platform/macos/macos_element.h"
#include "platform/macos/macos_value.h"

namespace dashbridge {

bool MacAccessibilityServices::isProcessTrusted() { return AXIsProcessTrusted() != 0; }

void MacAccessibilityServices::promptForTrust() {
  const void* keys[] = {kAXTrustedCheckOptionPrompt};
  const void* values[] = {kCFBooleanTrue};
  CFHolder<CFDictionaryRef> options(CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1,
                                                       &kCFTypeDictionaryKeyCallBacks,
                                                       &kCFTypeDictionaryValueCallBacks));
  AXIsProcessTrustedWithOptions(options.get());
}

Element MacAccessibilityServices::createApplication(int processIdentifier) {
  CFHolder<AXUIElementRef> application(AXUIElementCreateApplication(processIdentifier));
  if (!application) return nullptr;
  if (askedProcesses_.insert(processIdentifier).second) askForPageContent(application.get());
  return std::make_shared<MacElementHandle>(std::move(application));
}

// Browsers build the accessibility tree of their pages only for a client that announces
// itself. Firefox listens for a read of its application's role; Electron-based browsers for
// "AXManualAccessibility", which has no other effect; Chromium-based browsers refuse that
// one and listen for "AXEnhancedUserInterface", the flag screen readers set. Both flags
// describe the client, not the page, so the page is still changed only by a press.
void MacAccessibilityServices::askForPageContent(AXUIElementRef application) {
  CFTypeRef role = nullptr;
  AXUIElementCopyAttributeValue(application, name("AXRole"), &role);
  CFHolder<CFTypeRef> readOnlyToAnnounce(role);
  if (AXUIElementSetAttributeValue(application, name("AXManualAccessibility"),
                                   kCFBooleanTrue) != kAXErrorSuccess) {
    AXUIElementSetAttributeValue(application, name("AXEnhancedUserInterface"), kCFBooleanTrue);
  }
}

void MacAccessibilityServices::setMessagingTimeout(const Element& application, double seconds) {
  if (AXUIElementRef target = axElement(application)) {
    AXUIElementSetMessagingTimeout(target, static_cast<float>(seconds));
  }
}

AttributeRead MacAccessibilityServices::copyAttributeValue(const Element& element,
                                                           std::string_view attribute) {
  AXUIElementRef target = axElement(element);
  CFStringRef attributeName = name(attribute);
  if (target == nullptr || attributeName == nullptr) {
    return AttributeRead{kAXErrorIllegalArgument, std::monostate{}};
  }
  CFTypeRef copied = nullptr;
  AXError result = AXUIElementCopyAttributeValue(target, attributeName, &copied);
  // Owned on every path: a failed copy may still hand back a value.
  CFHolder<CFTypeRef> value(copied);
  if (result != kAXErrorSuccess) return AttributeRead{result, std::monostate{}};
  return AttributeRead{result, attributeValue(value.get())};
}

int MacAccessibilityServices::performAction(const Element& element, std::string_view action) {
  AXUIElementRef target = axElement(element);
  CFStringRef actionName = name(action);
  if (target == nullptr || actionName == nullptr) return kAXErrorIllegalArgument;
  return AXUIElementPerformAction(target, actionName);
}

bool MacAccessibilityServices::equal(const Element& a, const Element& b) {
  AXUIElementRef first = axElement(a);
  AXUIElementRef second = axElement(b);
  return first != nullptr && second != nullptr && CFEqual(first, second) != 0;
}

CFStringRef MacAccessibilityServices::name(std::string_view text) {
  auto found = names_.find(text);
  if (found == names_.end()) found = names_.emplace(std::string(text), cfString(text)).first;
  return found->second.get();
}

}  // namespace dashbridge
