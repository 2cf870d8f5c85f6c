// CGSessionCopyCurrentDictionary over the served world's session.

#include <CoreGraphics/CoreGraphics.h>

#include "cf_objects.h"
#include "stand_in_mac.h"

using dashbridge::macos_runtime::ledger;
using dashbridge::macos_runtime::Object;

extern "C" {

// NULL outside a graphical login; otherwise a new dictionary of the session's entries.
CFDictionaryRef CGSessionCopyCurrentDictionary(void) {
  const char* call = "CGSessionCopyCurrentDictionary";
  dashbridge::SimulatedDesktop& desktop = dashbridge::macos_runtime::world().desktop();
  // The session is read for the screen lock alone, so a timeline's steps due at a lock check
  // happen here as they do in the simulated desktop's own check.
  if (desktop.beforeLockCheck) desktop.beforeLockCheck();
  const std::optional<dashbridge::SessionDictionary>& session = desktop.session;
  if (!session) return nullptr;
  __CFDictionary::Entries entries;
  for (const auto& [key, value] : *session) {
    auto* keyString =
        ledger().make<__CFString>(call, dashbridge::macos_runtime::utf16(key).value_or(u""));
    CFTypeRef entry = dashbridge::macos_runtime::world().valueOf(value, call);
    if (entry == nullptr) {
      ledger().release(keyString);
      continue;
    }
    entries.emplace_back(keyString, static_cast<const Object*>(entry));
  }
  auto* dictionary = ledger().make<__CFDictionary>(call, entries, true);
  for (const auto& [key, value] : entries) {
    ledger().release(dashbridge::macos_runtime::reference(key));
    ledger().release(dashbridge::macos_runtime::reference(value));
  }
  return dictionary;
}

}  // extern "C"
