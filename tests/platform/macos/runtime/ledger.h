#ifndef DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_LEDGER_H_
#define DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_LEDGER_H_

#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// The stand-in runtime's object model: every Core Foundation object it hands out is an
// Object, and the ledger knows each one, who made it and who holds it.

namespace dashbridge::macos_runtime {

/// The type ids the runtime hands out by CFGetTypeID and the <Type>GetTypeID functions.
enum TypeId : CFTypeID {
  kStringType = 7,
  kBooleanType,
  kNumberType,
  kNullType,
  kArrayType,
  kDictionaryType,
  kUrlType,
  kElementType,
  kAXValueObjectType,
};

/// One Core Foundation object. `owned` counts the references that callers own (the one a
/// Create or Copy function hands out, and one per CFRetain); `held` counts those the
/// runtime's own containers keep. The object is alive while either is above zero.
class Object {
 public:
  explicit Object(CFTypeID type) : type_(type) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  CFTypeID type() const { return type_; }
  /// CFEqual: the same type and equal content. Objects of one type only are compared.
  virtual bool equals(const Object& other) const { return this == &other; }
  /// CFHash, which agrees with equals.
  virtual CFHashCode hash() const { return reinterpret_cast<uintptr_t>(this); }
  /// Named in the ledger's reports: "CFString \"AXRole\"".
  virtual std::string describe() const = 0;
  /// Called once when the last reference goes: a container lets go of its members.
  virtual void lastReleased() {}

  long owned = 0;
  long held = 0;
  bool alive() const { return owned + held > 0; }
  /// The call that made the object, with its argument where that tells more:
  /// "AXUIElementCopyAttributeValue AXChildren".
  std::string madeBy;

 private:
  CFTypeID type_;
};

/// Every object the runtime made since the last reset, the dead ones kept (never freed)
/// so that a use after the last release is reported instead of reaching freed memory.
/// A fault is reported as a failure of the running test, naming the call that made the
/// object.
class Ledger {
 public:
  /// A new object with one reference owned by the caller of `call`.
  template <typename T, typename... Arguments>
  T* make(std::string call, Arguments&&... arguments) {
    auto object = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    T* made = object.get();
    made->owned = 1;
    made->madeBy = std::move(call);
    known_.insert(made);
    objects_.push_back(std::move(object));
    return made;
  }
  /// A new object that a container of the runtime holds and no caller owns.
  template <typename T, typename... Arguments>
  T* makeHeld(std::string call, Arguments&&... arguments) {
    T* made = make<T>(std::move(call), std::forward<Arguments>(arguments)...);
    made->owned = 0;
    made->held = 1;
    return made;
  }
  /// A constant of the runtime (kCFBooleanTrue, kCFNull, ...): held for ever, and still
  /// counted, so that a caller that releases more than it was given is caught.
  void addConstant(Object& constant, std::string name);

  /// The live object behind `ref`, or null after reporting why it cannot be used: null,
  /// not made by this runtime, or already released for the last time. `call` is the
  /// function that was given it.
  Object* use(CFTypeRef ref, const char* call);
  /// As use, and of the type `type`; reports a value of another type.
  Object* use(CFTypeRef ref, CFTypeID type, const char* call);
  /// As use, as the runtime's type T, whose objects have the type id T::kTypeId.
  template <typename T>
  const T* useAs(CFTypeRef ref, const char* call) {
    return static_cast<const T*>(use(ref, T::kTypeId, call));
  }
  /// A caller's CFRetain.
  void retain(CFTypeRef ref);
  /// A caller's CFRelease: reported when the caller owns no reference.
  void release(CFTypeRef ref);
  /// A reference that a container of the runtime takes or drops.
  void hold(const Object& object);
  void drop(const Object& object);

  /// Reports every live object owned by a caller but those of `allowed` (each allowing
  /// one reference), as left owned at `when`.
  void checkNothingOwned(const std::vector<const Object*>& allowed, const std::string& when);
  /// The live objects that callers own.
  std::vector<const Object*> ownedObjects() const;
  /// Forgets every object made; the constants stay, their counts back to the start.
  void reset();

 private:
  struct Constant {
    Object* object;
    std::string name;
  };
  std::vector<std::unique_ptr<Object>> objects_;
  std::unordered_set<const Object*> known_;
  std::vector<Constant> constants_;
};

/// The one ledger of the process, its constants added.
Ledger& ledger();
/// Adds the runtime's constants to `ledger` (defined beside them).
void addConstants(Ledger& ledger);

/// Reports a fault of the caller's use of the runtime as a failure of the running test.
void reportFault(const std::string& message);

}  // namespace dashbridge::macos_runtime

#endif  // DASHBRIDGE_TESTS_PLATFORM_MACOS_RUNTIME_LEDGER_H_
