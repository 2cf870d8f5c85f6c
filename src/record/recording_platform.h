#ifndef DASHBRIDGE_RECORD_RECORDING_PLATFORM_H_
#define DASHBRIDGE_RECORD_RECORDING_PLATFORM_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {

/// What the bridge was told by the platform, in the simulated desktop's terms: elements
/// are numbered in the order they were first seen, and element values refer to them by
/// number.
struct Recording {
  std::optional<bool> trusted;
  std::optional<bool> screenLocked;
  SimulatedDesktop::DefaultBrowser defaultBrowser;
  std::optional<RunningApplication> frontmost;
  /// Process identifier and root element of each application element created.
  std::vector<std::pair<int, int>> applications;
  /// The attributes read of each element, as first read.
  std::vector<SimulatedDesktop::Attributes> elements;
};

/// The platform of another backend, seen through a recorder: every call is passed on, and
/// every answer the bridge gets about the desktop is kept in `recording`. Opening a URL is
/// the one call not passed on: the recorder reads the page the browser shows already.
class RecordingPlatform : public AccessibilityServices,
                          public Workspace,
                          public Session,
                          public RunLoop {
 public:
  explicit RecordingPlatform(Platform& platform) : platform_(platform) {}

  const Recording& recording() const { return recording_; }
  Platform platform() { return Platform{*this, *this, *this, *this}; }

  // AccessibilityServices
  bool isProcessTrusted() override;
  void promptForTrust() override;
  Element createApplication(int processIdentifier) override;
  void setMessagingTimeout(const Element& application, double seconds) override;
  AttributeRead copyAttributeValue(const Element& element, Attribute attribute) override;
  std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) override;
  int press(const Element& element) override;
  bool equal(const Element& a, const Element& b) override;
  std::size_t hash(const Element& element) override;
  // Workspace
  std::optional<std::string> applicationToOpen(const Url& url) override;
  std::optional<Bundle> bundleAt(const std::string& location) override;
  bool open(const Url& url) override;
  std::optional<RunningApplication> frontmostApplication() override;
  // Session
  bool screenLocked() override;
  // RunLoop
  void runFor(double seconds) override;

 private:
  /// Keeps `read` as the value of `attribute` of `element`, unless it was read before.
  void record(const Element& element, Attribute attribute, const AttributeRead& read);
  /// The number of the element `element` denotes, numbering it when it is new.
  int numberOf(const Element& element);
  SimulatedDesktop::StoredValue stored(const AttributeValue& value);

  Platform& platform_;
  Recording recording_;
  std::vector<Element> seen_;     // the first handle of each element, by number
  std::vector<Element> handles_;  // every handle object numbered
  std::unordered_map<const ElementHandle*, int> numbers_;
  std::unordered_multimap<std::size_t, int> numbersByHash_;  // of the elements seen
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_RECORD_RECORDING_PLATFORM_H_
