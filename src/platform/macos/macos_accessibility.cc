#include "platform/macos/macos_accessibility.h"

#include <memory>
#include <unordered_map>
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
  AXUIElementCopyAttributeValue(application, name(Attribute::role), &role);
  CFHolder<CFTypeRef> readOnlyToAnnounce(role);
  if (AXUIElementSetAttributeValue(application, name("AXManualAccessibility"), kCFBooleanTrue) !=
      kAXErrorSuccess) {
    AXUIElementSetAttributeValue(application, name("AXEnhancedUserInterface"), kCFBooleanTrue);
  }
}

void MacAccessibilityServices::setMessagingTimeout(const Element& application, double seconds) {
  if (AXUIElementRef target = axElement(application)) {
    AXUIElementSetMessagingTimeout(target, static_cast<float>(seconds));
  }
}

AttributeRead MacAccessibilityServices::copyAttributeValue(const Element& element,
                                                           Attribute attribute) {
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

namespace {

// One member of the values array of AXUIElementCopyMultipleAttributeValues: an AXValue
// holding an AXError stands for that attribute's failed copy.
AttributeRead multipleValuesMember(CFTypeRef member) {
  if (member != nullptr && CFGetTypeID(member) == AXValueGetTypeID() &&
      AXValueGetType(static_cast<AXValueRef>(member)) == kAXValueTypeAXError) {
    AXError error = kAXErrorFailure;
    AXValueGetValue(static_cast<AXValueRef>(member), kAXValueTypeAXError, &error);
    return AttributeRead{error, std::monostate{}};
  }
  if (member == nullptr || member == kCFNull) return AttributeRead{kAXErrorSuccess, {}};
  return AttributeRead{kAXErrorSuccess, attributeValue(member)};
}

}  // namespace

std::vector<AttributeRead> MacAccessibilityServices::copyAttributeValues(
    std::span<const AttributeRequest> requests) {
  std::vector<AttributeRead> reads(requests.size(),
                                   AttributeRead{kAXErrorIllegalArgument, std::monostate{}});
  // The positions of each element's requests, elements in the order first asked.
  std::unordered_map<AXUIElementRef, size_t> groupOf;
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < requests.size(); ++i) {
    AXUIElementRef target = axElement(*requests[i].element);
    if (target == nullptr || name(requests[i].attribute) == nullptr) continue;
    auto [found, added] = groupOf.emplace(target, groups.size());
    if (added) groups.emplace_back();
    groups[found->second].push_back(i);
  }
  for (const std::vector<size_t>& group : groups) {
    AXUIElementRef target = axElement(*requests[group.front()].element);
    std::vector<const void*> names;
    names.reserve(group.size());
    for (size_t i : group) names.push_back(name(requests[i].attribute));
    CFHolder<CFArrayRef> attributes(CFArrayCreate(kCFAllocatorDefault, names.data(),
                                                  static_cast<CFIndex>(names.size()),
                                                  &kCFTypeArrayCallBacks));
    CFArrayRef copied = nullptr;
    // Without kAXCopyMultipleAttributeOptionStopOnError every attribute gets its place.
    AXError result = attributes
                         ? AXUIElementCopyMultipleAttributeValues(
                               target, attributes.get(), AXCopyMultipleAttributeOptions(0), &copied)
                         : kAXErrorFailure;
    CFHolder<CFArrayRef> values(copied);
    CFIndex count = values ? CFArrayGetCount(values.get()) : 0;
    for (size_t k = 0; k < group.size(); ++k) {
      if (result != kAXErrorSuccess || static_cast<CFIndex>(k) >= count) {
        reads[group[k]] =
            AttributeRead{result != kAXErrorSuccess ? result : kAXErrorFailure, std::monostate{}};
      } else {
        reads[group[k]] =
            multipleValuesMember(CFArrayGetValueAtIndex(values.get(), static_cast<CFIndex>(k)));
      }
    }
  }
  return reads;
}

int MacAccessibilityServices::press(const Element& element) {
  AXUIElementRef target = axElement(element);
  CFStringRef actionName = name("AXPress");  // kAXPressAction
  if (target == nullptr || actionName == nullptr) return kAXErrorIllegalArgument;
  return AXUIElementPerformAction(target, actionName);
}

bool MacAccessibilityServices::equal(const Element& a, const Element& b) {
  AXUIElementRef first = axElement(a);
  AXUIElementRef second = axElement(b);
  return first != nullptr && second != nullptr && CFEqual(first, second) != 0;
}

std::size_t MacAccessibilityServices::hash(const Element& element) {
  AXUIElementRef target = axElement(element);
  return target == nullptr ? 0 : static_cast<std::size_t>(CFHash(target));
}

CFStringRef MacAccessibilityServices::name(std::string_view text) {
  auto found = names_.find(text);
  if (found == names_.end()) found = names_.emplace(std::string(text), cfString(text)).first;
  return found->second.get();
}

}  // namespace dashbridge
