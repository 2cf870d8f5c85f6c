#ifndef DASHBRIDGE_PLATFORM_MACOS_CF_HOLDER_H_
#define DASHBRIDGE_PLATFORM_MACOS_CF_HOLDER_H_

#include <CoreFoundation/CoreFoundation.h>

#include <utility>

namespace dashbridge {

/// Owns one Core Foundation reference and releases it when the holder goes. The result of
/// a Create or Copy function is owned by the caller and is adopted as it is; the result of
/// a Get function is not, and is taken with `retained`.
template <typename Ref>
class CFHolder {
 public:
  CFHolder() = default;
  /// Adopts a reference the caller owns; null holds nothing.
  explicit CFHolder(Ref ref) : ref_(ref) {}
  /// Retains a reference the caller does not own and holds it.
  static CFHolder retained(Ref ref) {
    if (ref != nullptr) CFRetain(ref);
    return CFHolder(ref);
  }

  CFHolder(CFHolder&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
  CFHolder& operator=(CFHolder&& other) noexcept {
    std::swap(ref_, other.ref_);
    return *this;
  }
  CFHolder(const CFHolder&) = delete;
  CFHolder& operator=(const CFHolder&) = delete;
  ~CFHolder() {
    if (ref_ != nullptr) CFRelease(ref_);
  }

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  Ref ref_ = nullptr;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_CF_HOLDER_H_
