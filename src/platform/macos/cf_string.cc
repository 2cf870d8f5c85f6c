#include "platform/macos/cf_string.h"

namespace dashbridge {

std::string utf8(CFStringRef text) {
  CFRange all = CFRangeMake(0, CFStringGetLength(text));
  std::string bytes(
      static_cast<size_t>(CFStringGetMaximumSizeForEncoding(all.length, kCFStringEncodingUTF8)),
      '\0');
  CFIndex used = 0;
  CFStringGetBytes(text, all, kCFStringEncodingUTF8, '?', false,
                   reinterpret_cast<UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size()),
                   &used);
  bytes.resize(static_cast<size_t>(used));
  return bytes;
}

CFHolder<CFStringRef> cfString(std::string_view text) {
  return CFHolder<CFStringRef>(
      CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                              static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false));
}

}  // namespace dashbridge
