#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_VALUE_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_VALUE_H_

#include <CoreFoundation/CoreFoundation.h>

#include "platform/element.h"

namespace dashbridge {

/// The attribute value of one Core Foundation value, which the caller keeps owning: null is
/// none; a CFString is text, a CFBoolean a boolean, a CFNumber a number, a CFURL the Url of
/// its absolute string, an AXUIElement an element, a CFArray whose members are all
/// AXUIElements a list. Anything else, a mixed array and a URL the parser rejects included,
/// is OtherValue. Elements taken out of the value are retained, so they outlive it.
AttributeValue attributeValue(CFTypeRef value);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_VALUE_H_
