#include "platform/simulated/simulated_desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace dashbridge {
namespace {

// The result codes the simulated accessibility interface answers with.
constexpr int kInvalidElement = -25202;
constexpr int kAttributeUnsupported = -25205;
constexpr int kCannotComplete = -25204;

struct SimulatedElementHandle : ElementHandle {
  explicit SimulatedElementHandle(SimulatedDesktop::ElementId id) : id(id) {}
  SimulatedDesktop::ElementId id;
};

std::string secondsText(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", seconds);
  return buffer;
}

}  // namespace

SimulatedDesktop::ElementId SimulatedDesktop::addElement(std::string name) {
  ElementId id = static_cast<ElementId>(elements_.size());
  elements_.push_back(SimulatedElement{});
  elements_.back().name = name.empty() ? "#" + std::to_string(id) : std::move(name);
  return id;
}

void SimulatedDesktop::set(ElementId id, std::string_view attribute, StoredValue value) {
  element(id).attributes.insert_or_assign(std::string(attribute),
                                          StoredAttribute{0, std::move(value)});
}

void SimulatedDesktop::fail(ElementId id, std::string_view attribute, int result) {
  element(id).attributes.insert_or_assign(std::string(attribute),
                                          StoredAttribute{result, std::monostate{}});
}

void SimulatedDesktop::setChildren(ElementId id, std::vector<ElementId> children) {
  set(id, attributeName(Attribute::children), ElementList{std::move(children)});
}

void SimulatedDesktop::failReadsAtRandom(double rate, uint32_t seed) {
  randomFailureRate_ = rate;
  randomFailures_.seed(seed);
}

void SimulatedDesktop::addApplication(int processIdentifier, ElementId root) {
  applications_[processIdentifier] = root;
}

std::optional<SimulatedDesktop::ElementId> SimulatedDesktop::idNamed(std::string_view name) const {
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i].name == name) return static_cast<ElementId>(i);
  }
  return std::nullopt;
}

std::optional<SimulatedDesktop::ElementId> SimulatedDesktop::idOf(const Element& element) const {
  auto* handle = dynamic_cast<const SimulatedElementHandle*>(element.get());
  if (handle == nullptr) return std::nullopt;
  return handle->id;
}

Element SimulatedDesktop::handle(ElementId id) const {
  return std::make_shared<SimulatedElementHandle>(id);
}

int SimulatedDesktop::count(std::string_view operation, std::string_view element,
                            std::string_view argument) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) {
    return c.operation == operation && (element.empty() || c.element == element) &&
           (argument.empty() || c.argument == argument);
  }));
}

void SimulatedDesktop::log(std::string operation, std::string element, std::string argument) {
  if (recordCalls) {
    calls_.push_back(Call{std::move(operation), std::move(element), std::move(argument)});
  }
}

std::string SimulatedDesktop::nameOf(const Element& element) const {
  std::optional<ElementId> id = idOf(element);
  if (!id || *id < 0 || *id >= static_cast<ElementId>(elements_.size())) return "?";
  return elements_[*id].name;
}

AttributeValue SimulatedDesktop::handOut(const StoredValue& value) const {
  return std::visit(
      [this](const auto& v) -> AttributeValue {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, ElementRef>) {
          return handle(v.id);
        } else if constexpr (std::is_same_v<T, ElementList>) {
          std::vector<Element> list;
          list.reserve(v.ids.size());
          for (ElementId id : v.ids) list.push_back(handle(id));
          return list;
        } else {
          return v;
        }
      },
      value);
}

bool SimulatedDesktop::isProcessTrusted() {
  log("trusted", "", "");
  return trusted;
}

void SimulatedDesktop::promptForTrust() { log("prompt", "", ""); }

Element SimulatedDesktop::createApplication(int processIdentifier) {
  log("createApplication", "", std::to_string(processIdentifier));
  auto found = applications_.find(processIdentifier);
  return handle(found == applications_.end() ? -1 : found->second);
}

void SimulatedDesktop::setMessagingTimeout(const Element& application, double seconds) {
  log("timeout", nameOf(application), secondsText(seconds));
}

AttributeRead SimulatedDesktop::copyAttributeValue(const Element& element, Attribute attribute) {
  return copy(element, attributeName(attribute), &attribute);
}

AttributeRead SimulatedDesktop::copyAttributeNamed(const Element& element, std::string_view name) {
  std::optional<Attribute> attribute = attributeNamed(name);
  return copy(element, name, attribute ? &*attribute : nullptr);
}

AttributeRead SimulatedDesktop::copy(const Element& element, std::string_view name,
                                     const Attribute* attribute) {
  std::optional<ElementId> id = idOf(element);
  bool known = id && *id >= 0 && *id < static_cast<ElementId>(elements_.size());
  if (recordCalls) log("copy", known ? elements_[*id].name : "?", std::string(name));
  if (!known) return AttributeRead{kInvalidElement, std::monostate{}};
  if (beforeRead && attribute != nullptr) beforeRead(*id, *attribute);
  // The generator's raw output against the rate, not a standard distribution, so a seed
  // gives the same failures with every standard library.
  if (randomFailureRate_ > 0 && randomFailures_() < randomFailureRate_ * 4294967296.0) {
    return AttributeRead{kCannotComplete, std::monostate{}};
  }
  const SimulatedElement& e = elements_[*id];
  if (e.showsPage) {
    auto page = pages.find(currentPage);
    if (page != pages.end()) {
      auto found = page->second.attributes.find(name);
      if (found != page->second.attributes.end()) {
        return AttributeRead{found->second.result, handOut(found->second.value)};
      }
    }
  }
  auto found = e.attributes.find(name);
  if (found == e.attributes.end()) return AttributeRead{kAttributeUnsupported, std::monostate{}};
  return AttributeRead{found->second.result, handOut(found->second.value)};
}

std::vector<AttributeRead> SimulatedDesktop::copyAttributeValues(
    std::span<const AttributeRequest> requests) {
  std::vector<AttributeRead> reads;
  reads.reserve(requests.size());
  for (const AttributeRequest& request : requests) {
    reads.push_back(copyAttributeValue(*request.element, request.attribute));
  }
  return reads;
}

int SimulatedDesktop::press(const Element& element) {
  std::optional<ElementId> id = idOf(element);
  bool known = id && *id >= 0 && *id < static_cast<ElementId>(elements_.size());
  log("press", known ? elements_[*id].name : "?", "AXPress");
  if (!known) return kInvalidElement;
  const SimulatedElement& e = elements_[*id];
  if (e.pressResult == 0 && e.pressShowsPage) currentPage = *e.pressShowsPage;
  return e.pressResult;
}

bool SimulatedDesktop::equal(const Element& a, const Element& b) {
  std::optional<ElementId> first = idOf(a);
  std::optional<ElementId> second = idOf(b);
  return first && second && *first == *second;
}

std::size_t SimulatedDesktop::hash(const Element& element) {
  return std::hash<ElementId>{}(idOf(element).value_or(-1));
}

std::optional<std::string> SimulatedDesktop::applicationToOpen(const Url& url) {
  log("applicationToOpen", "", url.text());
  return defaultBrowser.location;
}

std::optional<Bundle> SimulatedDesktop::bundleAt(const std::string& location) {
  log("bundleAt", "", location);
  if (!defaultBrowser.location || location != *defaultBrowser.location ||
      !defaultBrowser.bundleReadable) {
    return std::nullopt;
  }
  return Bundle{defaultBrowser.bundleIdentifier};
}

bool SimulatedDesktop::open(const Url& url) {
  log("open", "", url.text());
  return openAccepted;
}

std::optional<RunningApplication> SimulatedDesktop::frontmostApplication() {
  log("frontmost", "", "");
  return frontmost;
}

bool SimulatedDesktop::screenLocked() {
  log("session", "", "");
  if (beforeLockCheck) beforeLockCheck();
  if (!session) return false;
  auto entry = session->find(kScreenLockedKey);
  if (entry == session->end()) return false;
  const bool* locked = std::get_if<bool>(&entry->second);
  return locked != nullptr && *locked;
}

void SimulatedDesktop::runFor(double seconds) {
  log("wait", "", secondsText(seconds));
  if (realWaits) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace dashbridge
