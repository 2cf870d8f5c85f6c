#include "ledger.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dashbridge::macos_runtime {

void reportFault(const std::string& message) { ADD_FAILURE() << message; }

Ledger& ledger() {
  static Ledger theLedger;
  static const bool withConstants = (addConstants(theLedger), true);
  (void)withConstants;
  return theLedger;
}

void Ledger::addConstant(Object& constant, std::string name) {
  constant.held = 1;
  constant.madeBy = name;
  known_.insert(&constant);
  constants_.push_back(Constant{&constant, std::move(name)});
}

Object* Ledger::use(CFTypeRef ref, const char* call) {
  if (ref == nullptr) {
    reportFault(std::string(call) + " was given NULL");
    return nullptr;
  }
  auto* object = static_cast<const Object*>(ref);
  if (known_.count(object) == 0) {
    reportFault(std::string(call) + " was given something that is not a Core Foundation object");
    return nullptr;
  }
  if (!object->alive()) {
    reportFault(std::string(call) + " was given " + object->describe() + ", made by " +
                object->madeBy + ", after its last release");
    return nullptr;
  }
  return const_cast<Object*>(object);
}

Object* Ledger::use(CFTypeRef ref, CFTypeID type, const char* call) {
  Object* object = use(ref, call);
  if (object != nullptr && object->type() != type) {
    reportFault(std::string(call) + " was given " + object->describe() + ", made by " +
                object->madeBy + ", which is of another type");
    return nullptr;
  }
  return object;
}

void Ledger::retain(CFTypeRef ref) {
  if (Object* object = use(ref, "CFRetain")) ++object->owned;
}

void Ledger::release(CFTypeRef ref) {
  Object* object = use(ref, "CFRelease");
  if (object == nullptr) return;
  if (object->owned == 0) {
    reportFault("CFRelease of " + object->describe() + ", made by " + object->madeBy +
                ", which the caller does not own");
    return;
  }
  --object->owned;
  if (!object->alive()) object->lastReleased();
}

void Ledger::hold(const Object& object) { ++const_cast<Object&>(object).held; }

void Ledger::drop(const Object& object) {
  auto& dropped = const_cast<Object&>(object);
  --dropped.held;
  if (!dropped.alive()) dropped.lastReleased();
}

std::vector<const Object*> Ledger::ownedObjects() const {
  std::vector<const Object*> owned;
  for (const auto& object : objects_) {
    if (object->owned > 0) owned.push_back(object.get());
  }
  for (const Constant& constant : constants_) {
    if (constant.object->owned > 0) owned.push_back(constant.object);
  }
  return owned;
}

void Ledger::checkNothingOwned(const std::vector<const Object*>& allowed, const std::string& when) {
  std::vector<const Object*> left = allowed;
  for (const Object* object : ownedObjects()) {
    for (long reference = 0; reference < object->owned; ++reference) {
      auto permitted = std::find(left.begin(), left.end(), object);
      if (permitted != left.end()) {
        left.erase(permitted);
        continue;
      }
      reportFault(object->describe() + ", made by " + object->madeBy + ", is still owned " + when);
      break;
    }
  }
}

void Ledger::reset() {
  objects_.clear();
  known_.clear();
  for (Constant& constant : constants_) {
    constant.object->owned = 0;
    constant.object->held = 1;
    known_.insert(constant.object);
  }
}

}  // namespace dashbridge::macos_runtime
