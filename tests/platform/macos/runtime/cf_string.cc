// CFString: UTF-16 content, made from UTF-8 bytes and turned back into them.

#include <limits>

#include "cf_objects.h"

namespace dashbridge::macos_runtime {
namespace {

constexpr CFIndex kCFNotFound = -1;
// A UTF-16 code unit takes at most 3 bytes of UTF-8 (a surrogate pair, two units, 4).
constexpr CFIndex kUtf8BytesPerUnit = 3;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string& bytes, char32_t point) {
  if (point < 0x80) {
    bytes += static_cast<char>(point);
  } else if (point < 0x800) {
    bytes += static_cast<char>(0xC0 | (point >> 6));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    bytes += static_cast<char>(0xE0 | (point >> 12));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (point >> 18));
    bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// The character that starts at `at` in `units[at, end)`: its code point and how many units
// it takes; none for a lone surrogate.
std::optional<std::pair<char32_t, size_t>> characterAt(std::u16string_view units, size_t at,
                                                       size_t end) {
  char16_t unit = units[at];
  if (isHighSurrogate(unit)) {
    if (at + 1 < end && isLowSurrogate(units[at + 1])) {
      char32_t point = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (units[at + 1] - 0xDC00);
      return std::make_pair(point, size_t{2});
    }
    return std::nullopt;
  }
  if (isLowSurrogate(unit)) return std::nullopt;
  return std::make_pair(char32_t{unit}, size_t{1});
}

}  // namespace

std::optional<std::u16string> utf16(std::string_view text) {
  std::u16string units;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80                   ? 1
                    : lead >= 0xC2 && lead < 0xE0 ? 2
                    : lead >= 0xE0 && lead < 0xF0 ? 3
                    : lead >= 0xF0 && lead < 0xF5 ? 4
                                                  : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return std::nullopt;
    }
    if (point < 0x10000) {
      units += static_cast<char16_t>(point);
    } else {
      units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
    i += length;
  }
  return units;
}

std::string utf8(std::u16string_view units) {
  std::string bytes;
  for (size_t i = 0; i < units.size();) {
    auto character = characterAt(units, i, units.size());
    appendUtf8(bytes, character ? character->first : U'\uFFFD');
    i += character ? character->second : 1;
  }
  return bytes;
}

}  // namespace dashbridge::macos_runtime

using dashbridge::macos_runtime::kStringType;
using dashbridge::macos_runtime::ledger;
using dashbridge::macos_runtime::reportFault;

extern "C" {

CFTypeID CFStringGetTypeID(void) { return kStringType; }

CFIndex CFStringGetLength(CFStringRef theString) {
  const __CFString* string = ledger().useAs<__CFString>(theString, "CFStringGetLength");
  return string == nullptr ? 0 : static_cast<CFIndex>(string->units.size());
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  if (encoding != kCFStringEncodingUTF8) {
    reportFault("CFStringGetMaximumSizeForEncoding was asked for an encoding it lacks");
    return dashbridge::macos_runtime::kCFNotFound;
  }
  if (length < 0) return dashbridge::macos_runtime::kCFNotFound;
  if (length > std::numeric_limits<CFIndex>::max() / dashbridge::macos_runtime::kUtf8BytesPerUnit) {
    return dashbridge::macos_runtime::kCFNotFound;
  }
  return length * dashbridge::macos_runtime::kUtf8BytesPerUnit;
}

// Converts whole characters only, and stops at the first that does not fit in the buffer
// or, without a loss byte, cannot be converted. Without a buffer it only counts.
CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufLen, CFIndex* usedBufLen) {
  const __CFString* string = ledger().useAs<__CFString>(theString, "CFStringGetBytes");
  if (usedBufLen != nullptr) *usedBufLen = 0;
  if (string == nullptr) return 0;
  auto length = static_cast<CFIndex>(string->units.size());
  if (range.location < 0 || range.length < 0 || range.location > length ||
      range.length > length - range.location) {
    reportFault("CFStringGetBytes was given a range outside the string");
    return 0;
  }
  if (encoding != kCFStringEncodingUTF8 || isExternalRepresentation) {
    reportFault("CFStringGetBytes was asked for a form it lacks (UTF-8 only, not external)");
    return 0;
  }
  auto end = static_cast<size_t>(range.location + range.length);
  size_t at = static_cast<size_t>(range.location);
  CFIndex used = 0;
  while (at < end) {
    auto character = dashbridge::macos_runtime::characterAt(string->units, at, end);
    std::string bytes;
    if (character) {
      dashbridge::macos_runtime::appendUtf8(bytes, character->first);
    } else if (lossByte != 0) {
      bytes += static_cast<char>(lossByte);
    } else {
      break;
    }
    auto size = static_cast<CFIndex>(bytes.size());
    if (buffer != nullptr) {
      if (used + size > maxBufLen) break;
      for (size_t k = 0; k < bytes.size(); ++k) buffer[used + k] = static_cast<UInt8>(bytes[k]);
    }
    used += size;
    at += character ? character->second : 1;
  }
  if (usedBufLen != nullptr) *usedBufLen = used;
  return static_cast<CFIndex>(at) - range.location;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
  (void)alloc;
  if (encoding != kCFStringEncodingUTF8 || isExternalRepresentation) {
    reportFault("CFStringCreateWithBytes was asked for a form it lacks (UTF-8 only, not external)");
    return nullptr;
  }
  if (numBytes < 0 || (bytes == nullptr && numBytes > 0)) {
    reportFault("CFStringCreateWithBytes was given no bytes");
    return nullptr;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(numBytes));
  std::optional<std::u16string> units = dashbridge::macos_runtime::utf16(text);
  if (!units) return nullptr;
  return ledger().make<__CFString>("CFStringCreateWithBytes \"" + std::string(text) + "\"",
                                   std::move(*units));
}

}  // extern "C"

bool __CFString::equals(const Object& other) const {
  return units == static_cast<const __CFString&>(other).units;
}

CFHashCode __CFString::hash() const { return std::hash<std::u16string>{}(units); }

std::string __CFString::describe() const {
  return "CFString \"" + dashbridge::macos_runtime::utf8(units) + "\"";
}
