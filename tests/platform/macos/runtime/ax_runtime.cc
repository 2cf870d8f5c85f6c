// The accessibility functions of ApplicationServices, over the served world.

#include <cstring>

#include "ax_objects.h"
#include "stand_in_mac.h"

using dashbridge::macos_runtime::kElementType;
using dashbridge::macos_runtime::kStringType;
using dashbridge::macos_runtime::ledger;
using dashbridge::macos_runtime::Object;
using dashbridge::macos_runtime::reference;
using dashbridge::macos_runtime::reportFault;
using dashbridge::macos_runtime::world;

namespace {

__CFString promptKey(u"AXTrustedCheckOptionPrompt");

// The name of an attribute or action, noted as one the caller keeps.
const __CFString* nameOf(CFStringRef name, const char* call) {
  auto* string = ledger().useAs<__CFString>(name, call);
  if (string != nullptr) world().noteName(name);
  return string;
}

// A request reaches the application only for a trusted process.
bool trusted() { return world().desktop().trusted; }

// Identifiers run from 0 up to but not including the element count, so the -1 given for an unknown
// process is rejected.
bool validElement(const __AXUIElement& element) {
  return element.id >= 0 && element.id < world().desktop().elementCount();
}

}  // namespace

namespace dashbridge::macos_runtime {

// The key is a static object that the ledger did not make, so it is registered here, under the
// name by which callers know it.
void addAccessibilityConstants(Ledger& ledger) {
  ledger.addConstant(promptKey, "kAXTrustedCheckOptionPrompt");
}

}  // namespace dashbridge::macos_runtime

extern "C" {

// Callers get the address of the registered object itself, so the constant and the ledger's entry
// are one object.
CFStringRef kAXTrustedCheckOptionPrompt = &promptKey;

Boolean AXIsProcessTrusted(void) { return world().desktop().isProcessTrusted(); }

// Records the options; a prompt option true asks the desktop for the prompt.
Boolean AXIsProcessTrustedWithOptions(CFDictionaryRef options) {
  // With null options this is noted just as it was built, so a call without a dictionary still
  // leaves a record.
  dashbridge::macos_runtime::StandInMac::PromptOptions recorded;
  if (options != nullptr) {
    auto* dictionary = ledger().useAs<__CFDictionary>(options, "AXIsProcessTrustedWithOptions");
    if (dictionary != nullptr) recorded.entries = dictionary->entries.size();
    const void* entry = CFDictionaryGetValue(options, kAXTrustedCheckOptionPrompt);
    // The type is checked before the value is read: a missing entry or one that is not a boolean
    // leaves the prompt option unset, and no prompt is asked for.
    if (entry != nullptr && CFGetTypeID(entry) == CFBooleanGetTypeID()) {
      recorded.prompt = CFBooleanGetValue(static_cast<CFBooleanRef>(entry)) != 0;
    }
  }
  world().notePrompt(recorded);
  if (recorded.prompt == true) world().desktop().promptForTrust();
  return world().desktop().trusted;
}

CFTypeID AXUIElementGetTypeID(void) { return kElementType; }

// An element for any process identifier, as the system gives; requests to a process the
// desktop does not have fail with kAXErrorInvalidUIElement.
AXUIElementRef AXUIElementCreateApplication(pid_t pid) {
  dashbridge::Element application = world().desktop().createApplication(pid);
  // Where the desktop has no such process the element still exists but carries -1, and the failure
  // shows only when a request is made through it.
  return dashbridge::macos_runtime::makeElement(world().desktop().idOf(application).value_or(-1),
                                                "AXUIElementCreateApplication");
}

AXError AXUIElementSetMessagingTimeout(AXUIElementRef element, float timeoutInSeconds) {
  // The reference type points to a const object, yet the time-out is the one field that changes
  // after creation, so the const is cast away.
  auto* target = const_cast<__AXUIElement*>(
      ledger().useAs<__AXUIElement>(element, "AXUIElementSetMessagingTimeout"));
  if (target == nullptr || timeoutInSeconds < 0) return kAXErrorIllegalArgument;
  // Kept in this object alone, the time-out does not reach other copies of the same element; the
  // desktop is told as well.
  target->timeout = timeoutInSeconds;
  world().desktop().setMessagingTimeout(world().desktop().handle(target->id), timeoutInSeconds);
  return kAXErrorSuccess;
}

AXError AXUIElementCopyAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                      CFTypeRef* value) {
  const __AXUIElement* target =
      ledger().useAs<__AXUIElement>(element, "AXUIElementCopyAttributeValue");
  const __CFString* name = nameOf(attribute, "AXUIElementCopyAttributeValue");
  if (target == nullptr || name == nullptr || value == nullptr) return kAXErrorIllegalArgument;
  if (!trusted()) return kAXErrorAPIDisabled;
  // The time-out of this very object goes with the read. The value is handed out even beside an
  // error, as for an attribute with both an error and a text, and the caller must release it then
  // too.
  auto served = world().read(target->id, target->timeout, name->units);
  *value = served.value;
  return served.result;
}

// Without kAXCopyMultipleAttributeOptionStopOnError every attribute gets its place: its
// value, kCFNull for no value, or an AXValue holding the AXError of its failed copy. With
// it, the first failed copy ends the call with that error and no array.
AXError AXUIElementCopyMultipleAttributeValues(AXUIElementRef element, CFArrayRef attributes,
                                               AXCopyMultipleAttributeOptions options,
                                               CFArrayRef* values) {
  const char* call = "AXUIElementCopyMultipleAttributeValues";
  const __AXUIElement* target = ledger().useAs<__AXUIElement>(element, call);
  auto* names = ledger().useAs<__CFArray>(attributes, call);
  if (target == nullptr || names == nullptr || values == nullptr) return kAXErrorIllegalArgument;
  // Any option bit other than the stop option is refused.
  if ((options & ~kAXCopyMultipleAttributeOptionStopOnError) != 0) return kAXErrorIllegalArgument;
  if (!trusted()) return kAXErrorAPIDisabled;
  // An element that does not exist fails the whole call, with no array, rather than giving one
  // error per place.
  if (!validElement(*target)) return kAXErrorInvalidUIElement;
  bool stopOnError = (options & kAXCopyMultipleAttributeOptionStopOnError) != 0;
  // Each member added below brings one reference that this function owns. Every way out after this
  // point must go through releaseMembers, or those references would leak.
  std::vector<const Object*> members;
  auto releaseMembers = [&members] {
    for (const Object* member : members) ledger().release(reference(member));
  };
  for (const Object* member : names->members) {
    const __CFString* name = nameOf(static_cast<CFStringRef>(reference(member)), call);
    if (name == nullptr) {
      releaseMembers();
      return kAXErrorIllegalArgument;
    }
    auto served = world().read(target->id, target->timeout, name->units);
    if (served.result != kAXErrorSuccess) {
      // The call hands back no value beside a failure.
      if (served.value != nullptr) ledger().release(served.value);
      // With the stop option, values already read are dropped: if the third of five attributes
      // fails, the first two are released and the caller gets only the error.
      if (stopOnError) {
        releaseMembers();
        return served.result;
      }
      members.push_back(ledger().make<__AXValue>(std::string(call) + " error", kAXValueTypeAXError,
                                                 served.result));
    } else if (served.value == nullptr) {
      // kCFNull is retained so that releaseMembers can release it like the other members without
      // upsetting the count.
      ledger().retain(kCFNull);
      members.push_back(static_cast<const Object*>(reference(kCFNull)));
    } else {
      members.push_back(static_cast<const Object*>(served.value));
    }
  }
  *values = ledger().make<__CFArray>(call, members, true);
  // Released only after the array is built, so from here on the array's own references keep the
  // members alive.
  releaseMembers();
  return kAXErrorSuccess;
}

AXError AXUIElementSetAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                     CFTypeRef value) {
  const char* call = "AXUIElementSetAttributeValue";
  const __AXUIElement* target = ledger().useAs<__AXUIElement>(element, call);
  const __CFString* name = nameOf(attribute, call);
  // Only a boolean can be set; a value of another type resolves to null and counts as an illegal
  // argument.
  auto* boolean = ledger().useAs<__CFBoolean>(value, call);
  if (target == nullptr || name == nullptr || boolean == nullptr) return kAXErrorIllegalArgument;
  if (!trusted()) return kAXErrorAPIDisabled;
  if (!validElement(*target)) return kAXErrorInvalidUIElement;
  return world().set(target->id, name->units, boolean->value);
}

AXError AXUIElementPerformAction(AXUIElementRef element, CFStringRef action) {
  const __AXUIElement* target = ledger().useAs<__AXUIElement>(element, "AXUIElementPerformAction");
  const __CFString* name = nameOf(action, "AXUIElementPerformAction");
  if (target == nullptr || name == nullptr) return kAXErrorIllegalArgument;
  if (!trusted()) return kAXErrorAPIDisabled;
  // Pressing is the only action known, and the check follows the one for trust, so an untrusted
  // caller learns nothing about the action.
  if (name->units != u"AXPress") return kAXErrorActionUnsupported;
  // The desktop's result is passed on unchanged, so a button whose press gives -25204 yields
  // kAXErrorCannotComplete.
  return static_cast<AXError>(world().desktop().press(world().desktop().handle(target->id)));
}

CFTypeID AXValueGetTypeID(void) { return dashbridge::macos_runtime::kAXValueObjectType; }

AXValueType AXValueGetType(AXValueRef value) {
  auto* object = ledger().useAs<__AXValue>(value, "AXValueGetType");
  // Something that is no AXValue gets the illegal type instead of a crash.
  return object == nullptr ? kAXValueTypeIllegal : object->valueType;
}

// Only an AXError is read out here: the binding reads no point.
Boolean AXValueGetValue(AXValueRef value, AXValueType theType, void* valuePtr) {
  auto* object = ledger().useAs<__AXValue>(value, "AXValueGetValue");
  // The type asked for must be the one held, and a refusal leaves the caller's memory untouched.
  if (object == nullptr || valuePtr == nullptr || theType != object->valueType ||
      theType != kAXValueTypeAXError) {
    return false;
  }
  // The target is untyped, so the caller must supply room for a whole AXError.
  std::memcpy(valuePtr, &object->error, sizeof object->error);
  return true;
}

}  // extern "C"
