// CFArray and CFDictionary. With the kCFType callbacks a collection retains what it is
// given and releases it when it goes; without callbacks (NULL) it keeps bare pointers.

#include "cf_objects.h"

using dashbridge::macos_runtime::kArrayType;
using dashbridge::macos_runtime::kDictionaryType;
using dashbridge::macos_runtime::ledger;
using dashbridge::macos_runtime::Object;
using dashbridge::macos_runtime::reportFault;

// Only passed by address: the runtime knows the kCFType callbacks and no others.
struct CFArrayCallBacks {
  int version;
};
struct CFDictionaryKeyCallBacks {
  int version;
};
struct CFDictionaryValueCallBacks {
  int version;
};

namespace {

// The objects behind `count` references, each checked; none when one is not usable.
std::optional<std::vector<const Object*>> objectsOf(const void** values, CFIndex count,
                                                    const char* call) {
  if (count < 0 || (values == nullptr && count > 0)) {
    reportFault(std::string(call) + " was given no values");
    return std::nullopt;
  }
  std::vector<const Object*> objects;
  for (CFIndex i = 0; i < count; ++i) {
    Object* object = ledger().use(values[i], call);
    if (object == nullptr) return std::nullopt;
    objects.push_back(object);
  }
  return objects;
}

}  // namespace

extern "C" {

const CFArrayCallBacks kCFTypeArrayCallBacks = {0};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0};

CFTypeID CFArrayGetTypeID(void) { return kArrayType; }

CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
  (void)allocator;
  if (callBacks != nullptr && callBacks != &kCFTypeArrayCallBacks) {
    reportFault("CFArrayCreate was given callbacks other than kCFTypeArrayCallBacks");
    return nullptr;
  }
  auto members = objectsOf(values, numValues, "CFArrayCreate");
  if (!members) return nullptr;
  return ledger().make<__CFArray>("CFArrayCreate", std::move(*members), callBacks != nullptr);
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
  const __CFArray* array = ledger().useAs<__CFArray>(theArray, "CFArrayGetCount");
  return array == nullptr ? 0 : static_cast<CFIndex>(array->members.size());
}

// An index outside the array is a fault of the caller, as the documentation makes it.
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
  const __CFArray* array = ledger().useAs<__CFArray>(theArray, "CFArrayGetValueAtIndex");
  if (array == nullptr) return nullptr;
  if (idx < 0 || idx >= static_cast<CFIndex>(array->members.size())) {
    reportFault("CFArrayGetValueAtIndex was given index " + std::to_string(idx) + " of " +
                array->describe() + ", made by " + array->madeBy);
    return nullptr;
  }
  return dashbridge::macos_runtime::reference(array->members[static_cast<size_t>(idx)]);
}

CFTypeID CFDictionaryGetTypeID(void) { return kDictionaryType; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  (void)allocator;
  bool typed = keyCallBacks == &kCFTypeDictionaryKeyCallBacks &&
               valueCallBacks == &kCFTypeDictionaryValueCallBacks;
  if (!typed && (keyCallBacks != nullptr || valueCallBacks != nullptr)) {
    reportFault("CFDictionaryCreate was given callbacks other than the kCFType ones");
    return nullptr;
  }
  auto keyObjects = objectsOf(keys, numValues, "CFDictionaryCreate");
  auto valueObjects = objectsOf(values, numValues, "CFDictionaryCreate");
  if (!keyObjects || !valueObjects) return nullptr;
  __CFDictionary::Entries entries;
  for (size_t i = 0; i < keyObjects->size(); ++i) {
    entries.emplace_back((*keyObjects)[i], (*valueObjects)[i]);
  }
  return ledger().make<__CFDictionary>("CFDictionaryCreate", std::move(entries), typed);
}

const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
  auto* dictionary = ledger().useAs<__CFDictionary>(theDict, "CFDictionaryGetValue");
  Object* wanted = ledger().use(key, "CFDictionaryGetValue");
  if (dictionary == nullptr || wanted == nullptr) return nullptr;
  for (const auto& [entryKey, value] : dictionary->entries) {
    if (entryKey->type() == wanted->type() && entryKey->equals(*wanted)) {
      return dashbridge::macos_runtime::reference(value);
    }
  }
  return nullptr;
}

}  // extern "C"

__CFArray::__CFArray(std::vector<const Object*> members, bool holdsMembers)
    : Object(kArrayType), members(std::move(members)), holdsMembers(holdsMembers) {
  if (!holdsMembers) return;
  for (const Object* member : this->members) ledger().hold(*member);
}

bool __CFArray::equals(const Object& other) const {
  const auto& array = static_cast<const __CFArray&>(other);
  if (members.size() != array.members.size()) return false;
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i]->type() != array.members[i]->type() || !members[i]->equals(*array.members[i])) {
      return false;
    }
  }
  return true;
}

std::string __CFArray::describe() const { return "CFArray of " + std::to_string(members.size()); }

void __CFArray::lastReleased() {
  if (!holdsMembers) return;
  for (const Object* member : members) ledger().drop(*member);
}

__CFDictionary::__CFDictionary(Entries entries, bool holdsEntries)
    : Object(kDictionaryType), entries(std::move(entries)), holdsEntries(holdsEntries) {
  if (!holdsEntries) return;
  for (const auto& [key, value] : this->entries) {
    ledger().hold(*key);
    ledger().hold(*value);
  }
}

std::string __CFDictionary::describe() const {
  return "CFDictionary of " + std::to_string(entries.size());
}

void __CFDictionary::lastReleased() {
  if (!holdsEntries) return;
  for (const auto& [key, value] : entries) {
    ledger().drop(*key);
    ledger().drop(*value);
  }
}
