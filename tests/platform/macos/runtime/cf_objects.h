#ifndef DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_CF_OBJECTS_H_
#define DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_CF_OBJECTS_H_

#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ledger.h"

// The Core Foundation objects of the stand-in runtime. The opaque types of the stand-in
// declarations get their definitions here.

namespace dashbridge::macos_runtime {

/// UTF-16 code units of UTF-8 `text`; none when the bytes are not UTF-8.
std::optional<std::u16string> utf16(std::string_view text);
/// UTF-8 of UTF-16 `units`, a lone surrogate shown as U+FFFD: for reports and for the
/// simulated desktop, which works in UTF-8.
std::string utf8(std::u16string_view units);

/// Adds the constants of the accessibility functions (defined beside them).
void addAccessibilityConstants(Ledger& ledger);

/// `object` as the reference a caller is given.
inline CFTypeRef reference(const Object* object) { return static_cast<CFTypeRef>(object); }

}  // namespace dashbridge::macos_runtime

struct __CFString final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kStringType;
  explicit __CFString(std::u16string units) : Object(kTypeId), units(std::move(units)) {}
  bool equals(const Object& other) const override;
  CFHashCode hash() const override;
  std::string describe() const override;
  const std::u16string units;
};

struct __CFBoolean final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kBooleanType;
  explicit __CFBoolean(bool value) : Object(kTypeId), value(value) {}
  bool equals(const Object& other) const override;
  CFHashCode hash() const override { return value ? 1 : 0; }
  std::string describe() const override { return value ? "kCFBooleanTrue" : "kCFBooleanFalse"; }
  const bool value;
};

/// A number, kept as the double the world gives.
struct __CFNumber final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kNumberType;
  explicit __CFNumber(double value) : Object(kTypeId), value(value) {}
  bool equals(const Object& other) const override;
  CFHashCode hash() const override;
  std::string describe() const override;
  const double value;
};

struct __CFNull final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kNullType;
  __CFNull() : Object(kTypeId) {}
  std::string describe() const override { return "kCFNull"; }
};

/// An array; with kCFTypeArrayCallBacks it holds a reference to each member.
struct __CFArray final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kArrayType;
  __CFArray(std::vector<const Object*> members, bool holdsMembers);
  bool equals(const Object& other) const override;
  CFHashCode hash() const override { return static_cast<CFHashCode>(members.size()); }
  std::string describe() const override;
  void lastReleased() override;
  const std::vector<const Object*> members;
  const bool holdsMembers;
};

/// A dictionary; with the kCFType callbacks it holds a reference to each key and value.
struct __CFDictionary final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kDictionaryType;
  using Entries = std::vector<std::pair<const Object*, const Object*>>;
  __CFDictionary(Entries entries, bool holdsEntries);
  std::string describe() const override;
  void lastReleased() override;
  const Entries entries;
  const bool holdsEntries;
};

/// A URL: its own text, relative to `base` when there is one (held).
struct __CFURL final : dashbridge::macos_runtime::Object {
  static constexpr CFTypeID kTypeId = dashbridge::macos_runtime::kUrlType;
  __CFURL(std::u16string text, const __CFURL* base);
  bool equals(const Object& other) const override;
  CFHashCode hash() const override;
  std::string describe() const override;
  void lastReleased() override;
  /// The string CFURLGetString gives: the URL's own text, made once.
  const __CFString* string = nullptr;
  const std::u16string text;
  const __CFURL* const base;
};

#endif  // DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_CF_OBJECTS_H_
