#include "stand_in_mac.h"

#include <cstdlib>
#include <type_traits>
#include <variant>

#include "ax_objects.h"

namespace dashbridge::macos_runtime {
namespace {

StandInMac* served = nullptr;

std::string elementName(SimulatedDesktop& desktop, StandInMac::ElementId id) {
  if (id < 0 || id >= desktop.elementCount()) return "#invalid";
  return desktop.element(id).name;
}

}  // namespace

StandInMac& world() {
  if (served == nullptr) {
    reportFault("the stand-in runtime was called with no world to serve");
    std::abort();
  }
  return *served;
}

StandInMac::StandInMac(SimulatedDesktop& desktop) : desktop_(desktop) {
  ledger().reset();
  served = this;
}

StandInMac::~StandInMac() {
  served = nullptr;
  ledger().reset();
}

void StandInMac::serveRaw(ElementId element, std::string attribute, RawValue raw) {
  raw_[{element, std::move(attribute)}] = std::move(raw);
}

void StandInMac::refuseSetting(std::string attribute, AXError result) {
  refusedSettings_[std::move(attribute)] = result;
}

void StandInMac::noteName(const void* name) {
  // One string per name: a later one of the same text takes the place of one released.
  auto* given = static_cast<const __CFString*>(name);
  for (const void*& known : names_) {
    auto* string = static_cast<const __CFString*>(known);
    if (string->units != given->units) continue;
    if (!string->alive()) known = name;
    return;
  }
  names_.push_back(name);
}

void StandInMac::checkOwnership(const std::vector<AXUIElementRef>& kept, const std::string& when) {
  std::vector<const Object*> allowed;
  for (AXUIElementRef element : kept) allowed.push_back(static_cast<const Object*>(element));
  for (const void* name : names_) allowed.push_back(static_cast<const Object*>(name));
  ledger().checkNothingOwned(allowed, when);
}

StandInMac::Served StandInMac::read(ElementId element, float timeout,
                                    const std::u16string& attribute) {
  std::string name = utf8(attribute);
  if (auto raw = raw_.find({element, name}); raw != raw_.end()) {
    return Served{raw->second.result, raw->second.make()};
  }
  AttributeRead read = desktop_.copyAttributeNamed(desktop_.handle(element), name);
  if (read.result == kAXErrorCannotComplete) {
    secondsWaited_ += timeout > 0 ? timeout : kDefaultMessagingTimeout;
  }
  return Served{static_cast<AXError>(read.result),
                valueOf(read.value, "AXUIElementCopyAttributeValue " + name)};
}

AXError StandInMac::set(ElementId element, const std::u16string& attribute, bool value) {
  std::string name = utf8(attribute);
  attributeSets_.push_back(AttributeSet{element, name, value});
  auto refused = refusedSettings_.find(name);
  return refused == refusedSettings_.end() ? kAXErrorSuccess : refused->second;
}

CFTypeRef StandInMac::valueOf(const AttributeValue& value, const std::string& call) {
  return std::visit(
      [&](const auto& v) -> CFTypeRef {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return ledger().make<__CFString>(call, utf16(v).value_or(u"\uFFFD"));
        } else if constexpr (std::is_same_v<T, bool>) {
          CFTypeRef constant = v ? kCFBooleanTrue : kCFBooleanFalse;
          ledger().retain(constant);
          return constant;
        } else if constexpr (std::is_same_v<T, double>) {
          return ledger().make<__CFNumber>(call, v);
        } else if constexpr (std::is_same_v<T, Url>) {
          return ledger().make<__CFURL>(call, utf16(v.text()).value_or(u""), nullptr);
        } else if constexpr (std::is_same_v<T, Element>) {
          return makeElement(desktop_.idOf(v).value_or(-1), call);
        } else if constexpr (std::is_same_v<T, std::vector<Element>>) {
          std::vector<const Object*> members;
          for (const Element& element : v) {
            members.push_back(ledger().makeHeld<__AXUIElement>(
                call, desktop_.idOf(element).value_or(-1),
                elementName(desktop_, desktop_.idOf(element).value_or(-1))));
          }
          // The members are held by the array alone.
          auto* array = ledger().make<__CFArray>(call, members, true);
          for (const Object* member : members) ledger().drop(*member);
          return array;
        } else {
          return ledger().make<__AXValue>(call, kAXValueTypeCGPoint, kAXErrorSuccess);
        }
      },
      value);
}

AXUIElementRef makeElement(StandInMac::ElementId id, std::string madeBy) {
  return ledger().make<__AXUIElement>(std::move(madeBy), id, elementName(world().desktop(), id));
}

CFStringRef makeString(std::u16string units) {
  return ledger().make<__CFString>("the test", std::move(units));
}

CFURLRef makeUrl(std::string_view text, CFURLRef base) {
  const auto* baseUrl = base == nullptr ? nullptr : ledger().useAs<__CFURL>(base, "makeUrl");
  return ledger().make<__CFURL>("the test", utf16(text).value_or(u""), baseUrl);
}

CFTypeRef makePoint() {
  return ledger().make<__AXValue>("the test", kAXValueTypeCGPoint, kAXErrorSuccess);
}

}  // namespace dashbridge::macos_runtime
