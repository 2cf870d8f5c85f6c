#include "record/recording_platform.h"

namespace dashbridge {

bool RecordingPlatform::isProcessTrusted() {
  bool trusted = platform_.accessibility.isProcessTrusted();
  recording_.trusted = trusted;
  return trusted;
}

void RecordingPlatform::promptForTrust() { platform_.accessibility.promptForTrust(); }

Element RecordingPlatform::createApplication(int processIdentifier) {
  Element application = platform_.accessibility.createApplication(processIdentifier);
  recording_.applications.emplace_back(processIdentifier, numberOf(application));
  return application;
}

void RecordingPlatform::setMessagingTimeout(const Element& application, double seconds) {
  platform_.accessibility.setMessagingTimeout(application, seconds);
}

AttributeRead RecordingPlatform::copyAttributeValue(const Element& element, Attribute attribute) {
  AttributeRead read = platform_.accessibility.copyAttributeValue(element, attribute);
  record(element, attribute, read);
  return read;
}

std::vector<AttributeRead> RecordingPlatform::copyAttributeValues(
    std::span<const AttributeRequest> requests) {
  std::vector<AttributeRead> reads = platform_.accessibility.copyAttributeValues(requests);
  for (size_t i = 0; i < requests.size(); ++i) {
    record(*requests[i].element, requests[i].attribute, reads[i]);
  }
  return reads;
}

int RecordingPlatform::press(const Element& element) {
  return platform_.accessibility.press(element);
}

bool RecordingPlatform::equal(const Element& a, const Element& b) {
  return platform_.accessibility.equal(a, b);
}

std::size_t RecordingPlatform::hash(const Element& element) {
  return platform_.accessibility.hash(element);
}

std::optional<std::string> RecordingPlatform::applicationToOpen(const Url& url) {
  std::optional<std::string> location = platform_.workspace.applicationToOpen(url);
  recording_.defaultBrowser.location = location;
  return location;
}

std::optional<Bundle> RecordingPlatform::bundleAt(const std::string& location) {
  std::optional<Bundle> bundle = platform_.workspace.bundleAt(location);
  recording_.defaultBrowser.bundleReadable = bundle.has_value();
  recording_.defaultBrowser.bundleIdentifier = bundle ? bundle->bundleIdentifier : std::nullopt;
  return bundle;
}

bool RecordingPlatform::open(const Url&) { return true; }

std::optional<RunningApplication> RecordingPlatform::frontmostApplication() {
  std::optional<RunningApplication> frontmost = platform_.workspace.frontmostApplication();
  recording_.frontmost = frontmost;
  return frontmost;
}

bool RecordingPlatform::screenLocked() {
  bool locked = platform_.session.screenLocked();
  recording_.screenLocked = locked;
  return locked;
}

void RecordingPlatform::runFor(double seconds) { platform_.runLoop.runFor(seconds); }

void RecordingPlatform::record(const Element& element, Attribute attribute,
                               const AttributeRead& read) {
  int number = numberOf(element);
  SimulatedDesktop::StoredAttribute kept{read.result, std::monostate{}};
  // A failed read's value is ignored by every caller, so it is not kept.
  if (read.result == 0) kept.value = stored(read.value);
  recording_.elements[number].try_emplace(std::string(attributeName(attribute)), std::move(kept));
}

int RecordingPlatform::numberOf(const Element& element) {
  // The bridge hands back the handle objects it was given, so most lookups end here.
  if (auto known = numbers_.find(element.get()); known != numbers_.end()) return known->second;
  // A new handle object: compared with the elements seen before that hash alike.
  int number = -1;
  std::size_t key = element != nullptr ? platform_.accessibility.hash(element) : 0;
  if (element != nullptr) {
    auto [first, last] = numbersByHash_.equal_range(key);
    for (auto candidate = first; candidate != last && number < 0; ++candidate) {
      if (platform_.accessibility.equal(seen_[candidate->second], element)) {
        number = candidate->second;
      }
    }
  }
  if (number < 0) {
    number = static_cast<int>(seen_.size());
    seen_.push_back(element);
    recording_.elements.emplace_back();
    if (element != nullptr) numbersByHash_.emplace(key, number);
  }
  // Kept alive, so that no other handle object can take its address.
  handles_.push_back(element);
  if (element != nullptr) numbers_.emplace(element.get(), number);
  return number;
}

SimulatedDesktop::StoredValue RecordingPlatform::stored(const AttributeValue& value) {
  return std::visit(
      [this](const auto& v) -> SimulatedDesktop::StoredValue {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Element>) {
          return SimulatedDesktop::ElementRef{numberOf(v)};
        } else if constexpr (std::is_same_v<T, std::vector<Element>>) {
          SimulatedDesktop::ElementList list;
          list.ids.reserve(v.size());
          for (const Element& e : v) list.ids.push_back(numberOf(e));
          return list;
        } else {
          return v;
        }
      },
      value);
}

}  // namespace dashbridge
