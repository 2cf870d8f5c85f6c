// The Core Foundation object functions, the scalar types and the constants.

#include <cmath>
#include <cstring>
#include <functional>

#include "cf_objects.h"

namespace dashbridge::macos_runtime {
namespace {

__CFBoolean trueValue(true);
__CFBoolean falseValue(false);
__CFNull nullValue;

}  // namespace

void addConstants(Ledger& ledger) {
  ledger.addConstant(trueValue, "kCFBooleanTrue");
  ledger.addConstant(falseValue, "kCFBooleanFalse");
  ledger.addConstant(nullValue, "kCFNull");
  addAccessibilityConstants(ledger);
}

}  // namespace dashbridge::macos_runtime

using dashbridge::macos_runtime::ledger;
using dashbridge::macos_runtime::Object;

extern "C" {

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFBooleanRef kCFBooleanTrue = &dashbridge::macos_runtime::trueValue;
const CFBooleanRef kCFBooleanFalse = &dashbridge::macos_runtime::falseValue;
const CFNullRef kCFNull = &dashbridge::macos_runtime::nullValue;

CFTypeRef CFRetain(CFTypeRef cf) {
  ledger().retain(cf);
  return cf;
}

void CFRelease(CFTypeRef cf) { ledger().release(cf); }

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
  Object* first = ledger().use(cf1, "CFEqual");
  Object* second = ledger().use(cf2, "CFEqual");
  if (first == nullptr || second == nullptr) return false;
  return first->type() == second->type() && first->equals(*second);
}

CFHashCode CFHash(CFTypeRef cf) {
  Object* object = ledger().use(cf, "CFHash");
  return object == nullptr ? 0 : object->hash();
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
  Object* object = ledger().use(cf, "CFGetTypeID");
  return object == nullptr ? 0 : object->type();
}

CFTypeID CFBooleanGetTypeID(void) { return dashbridge::macos_runtime::kBooleanType; }

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  auto* object = ledger().useAs<__CFBoolean>(boolean, "CFBooleanGetValue");
  return object != nullptr && object->value;
}

CFTypeID CFNumberGetTypeID(void) { return dashbridge::macos_runtime::kNumberType; }

// Converts to the one type the binding asks for; false, as documented, when the value
// cannot be held exactly, and for a type this runtime does not offer.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
  auto* object = ledger().useAs<__CFNumber>(number, "CFNumberGetValue");
  if (object == nullptr || valuePtr == nullptr) return false;
  if (theType != kCFNumberDoubleType) {
    dashbridge::macos_runtime::reportFault("CFNumberGetValue was asked for a type it lacks");
    return false;
  }
  std::memcpy(valuePtr, &object->value, sizeof object->value);
  return true;
}

}  // extern "C"

bool __CFBoolean::equals(const Object& other) const {
  return value == static_cast<const __CFBoolean&>(other).value;
}

bool __CFNumber::equals(const Object& other) const {
  return value == static_cast<const __CFNumber&>(other).value;
}

CFHashCode __CFNumber::hash() const { return std::hash<double>{}(value); }

std::string __CFNumber::describe() const {
  double whole = 0;
  bool integral = std::modf(value, &whole) == 0;
  return "CFNumber " +
         (integral ? std::to_string(static_cast<long long>(value)) : std::to_string(value));
}
