#include "platform/macos/macos_session.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>

#include <vector>

#include "platform/macos/cf_holder.h"
#include "platform/macos/cf_string.h"
#include "platform/macos/macos_value.h"

namespace dashbridge {

std::optional<SessionDictionary> MacSession::currentSessionDictionary() {
  CFHolder<CFDictionaryRef> current(CGSessionCopyCurrentDictionary());
  if (!current) return std::nullopt;
  CFIndex count = CFDictionaryGetCount(current.get());
  std::vector<const void*> keys(static_cast<size_t>(count));
  std::vector<const void*> values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(current.get(), keys.data(), values.data());
  SessionDictionary properties;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (CFGetTypeID(keys[i]) != CFStringGetTypeID()) continue;
    properties.emplace(utf8(static_cast<CFStringRef>(keys[i])), attributeValue(values[i]));
  }
  return properties;
}

}  // namespace dashbridge
