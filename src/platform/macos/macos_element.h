#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_ELEMENT_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_ELEMENT_H_

#include <ApplicationServices/ApplicationServices.h>

#include <memory>

#include "platform/element.h"
#include "platform/macos/cf_holder.h"

namespace dashbridge {

/// An element handle of the macOS binding: one retained AXUIElementRef, released with the
/// last copy of the handle.
class MacElementHandle : public ElementHandle {
 public:
  explicit MacElementHandle(CFHolder<AXUIElementRef> element) : element_(std::move(element)) {}
  AXUIElementRef get() const { return element_.get(); }

 private:
  CFHolder<AXUIElementRef> element_;
};

/// A handle that retains `element`, which the caller need not own.
inline Element retainedElement(AXUIElementRef element) {
  return std::make_shared<MacElementHandle>(CFHolder<AXUIElementRef>::retained(element));
}

/// The AXUIElementRef behind `element`; null for no element or another backend's handle.
inline AXUIElementRef axElement(const Element& element) {
  auto* handle = dynamic_cast<const MacElementHandle*>(element.get());
  return handle == nullptr ? nullptr : handle->get();
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_ELEMENT_H_
