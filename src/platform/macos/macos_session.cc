#include "platform/macos/macos_session.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>

#include "platform/macos/cf_holder.h"
#include "platform/macos/cf_string.h"

namespace dashbridge {

bool MacSession::screenLocked() {
  CFHolder<CFDictionaryRef> current(CGSessionCopyCurrentDictionary());
  if (!current) return false;
  CFHolder<CFStringRef> key = cfString("CGSSessionScreenIsLocked");
  const void* locked = CFDictionaryGetValue(current.get(), key.get());
  return locked != nullptr && CFGetTypeID(locked) == CFBooleanGetTypeID() &&
         CFBooleanGetValue(static_cast<CFBooleanRef>(locked)) != 0;
}

}  // namespace dashbridge
