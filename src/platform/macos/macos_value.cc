#include "platform/macos/macos_value.h"

#include <ApplicationServices/ApplicationServices.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/macos/cf_holder.h"
#include "platform/macos/cf_string.h"
#include "platform/macos/macos_element.h"
#include "platform/url.h"

namespace dashbridge {
namespace {

AttributeValue urlValue(CFURLRef url) {
  CFHolder<CFURLRef> absolute(CFURLCopyAbsoluteURL(url));
  if (!absolute) return OtherValue{};
  std::optional<Url> parsed = Url::parse(utf8(CFURLGetString(absolute.get())));
  if (!parsed) return OtherValue{};
  return *std::move(parsed);
}

// A list only when every member is an element: a partial list would hide children.
AttributeValue elementList(CFArrayRef array) {
  CFIndex count = CFArrayGetCount(array);
  CFTypeID elementType = AXUIElementGetTypeID();
  std::vector<Element> list;
  list.reserve(static_cast<size_t>(count));
  for (CFIndex i = 0; i < count; ++i) {
    CFTypeRef member = CFArrayGetValueAtIndex(array, i);
    if (member == nullptr || CFGetTypeID(member) != elementType) return OtherValue{};
    list.push_back(retainedElement(static_cast<AXUIElementRef>(member)));
  }
  return list;
}

}  // namespace

AttributeValue attributeValue(CFTypeRef value) {
  if (value == nullptr) return std::monostate{};
  CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID()) return utf8(static_cast<CFStringRef>(value));
  if (type == CFBooleanGetTypeID()) {
    return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0;
  }
  if (type == CFNumberGetTypeID()) {
    double number = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
    return number;
  }
  if (type == CFURLGetTypeID()) return urlValue(static_cast<CFURLRef>(value));
  if (type == AXUIElementGetTypeID()) {
    return retainedElement(static_cast<AXUIElementRef>(value));
  }
  if (type == CFArrayGetTypeID()) return elementList(static_cast<CFArrayRef>(value));
  return OtherValue{};
}

}  // namespace dashbridge
