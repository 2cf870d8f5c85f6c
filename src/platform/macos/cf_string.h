#ifndef DASHBRIDGE_PLATFORM_MACOS_CF_STRING_H_
#define DASHBRIDGE_PLATFORM_MACOS_CF_STRING_H_

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <string_view>

#include "platform/macos/cf_holder.h"

namespace dashbridge {

/// The UTF-8 text of `text`, in one conversion. A character UTF-8 cannot hold (a lone
/// surrogate) becomes "?", so the rest of the text is kept.
std::string utf8(CFStringRef text);

/// A new CFString of the UTF-8 `text`; holds nothing when the bytes are not UTF-8.
CFHolder<CFStringRef> cfString(std::string_view text);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_CF_STRING_H_
