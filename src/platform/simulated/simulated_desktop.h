#ifndef DASHBRIDGE_PLATFORM_SIMULATED_SIMULATED_DESKTOP_H_
#define DASHBRIDGE_PLATFORM_SIMULATED_SIMULATED_DESKTOP_H_

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace dashbridge {

/// The properties of the simulated graphical login, by key, as a world file gives them.
using SessionDictionary = std::map<std::string, AttributeValue, std::less<>>;
/// The session entry that locks the screen when it is the boolean true.
constexpr std::string_view kScreenLockedKey = "CGSSessionScreenIsLocked";

/// An in-memory desktop that serves every platform service from a prepared world: trust,
/// screen lock, the default browser, the frontmost application, element trees with
/// failed reads and shared elements, presses, and named pages that a press can switch
/// to. It logs every call it receives, so tests can assert what was asked and how often.
class SimulatedDesktop : public AccessibilityServices,
                         public Workspace,
                         public Session,
                         public RunLoop {
 public:
  using ElementId = int;

  /// A stored reference to one element, or to a list of elements, by id.
  struct ElementRef {
    ElementId id;
  };
  struct ElementList {
    std::vector<ElementId> ids;
  };
  using StoredValue = std::variant<std::monostate, std::string, bool, double, Url, ElementRef,
                                   ElementList, OtherValue>;
  /// An attribute as a read returns it: result code and value.
  struct StoredAttribute {
    int result = 0;
    StoredValue value;
  };
  using Attributes = std::map<std::string, StoredAttribute, std::less<>>;

  struct SimulatedElement {
    std::string name;  // for the call log: the world file's id, or "#<id>"
    Attributes attributes;
    int pressResult = 0;
    std::optional<std::string> pressShowsPage;  // a press switches to this page
    bool showsPage = false;  // the current page's attributes stand over this element's
  };

  /// A named page: the attributes it gives every element that shows the page, such as
  /// "AXURL", "AXElementBusy" and "AXChildren" of the browser's web area.
  struct Page {
    Attributes attributes;
  };

  struct DefaultBrowser {
    std::optional<std::string> location;  // none: no application opens the start URL
    bool bundleReadable = true;
    std::optional<std::string> bundleIdentifier;
  };

  /// One call the desktop received: the operation ("copy", "press", "open", "prompt",
  /// "trusted", "wait", "applicationToOpen", "bundleAt", "frontmost", "session",
  /// "createApplication", "timeout"), the element's name where there is one, and the
  /// argument (attribute, "AXPress" for a press, URL, location, process id or seconds).
  struct Call {
    std::string operation;
    std::string element;
    std::string argument;
  };

  // The world. Tests and the world file set these directly and may change them between
  // commands.
  bool trusted = true;
  std::optional<SessionDictionary> session = SessionDictionary{};
  DefaultBrowser defaultBrowser;
  bool openAccepted = true;
  std::optional<RunningApplication> frontmost;
  std::map<std::string, Page, std::less<>> pages;
  std::string currentPage;
  /// Called before every read of an Attribute with the element and the attribute, so a
  /// test can change the world in the middle of a command.
  std::function<void(ElementId, Attribute)> beforeRead;
  /// Called by the simulator before each command line is answered; a world file's
  /// timeline sets it (and beforeRead and beforeLockCheck).
  std::function<void()> beforeCommand;
  /// Called before every check of the screen lock, the first thing the bridge does each
  /// time it looks for the page.
  std::function<void()> beforeLockCheck;
  /// When false, calls are not logged (for long benchmark runs).
  bool recordCalls = true;
  /// When true, the run loop's waits take the time asked for (for clients that measure
  /// time); else they return at once.
  bool realWaits = false;

  /// Adds an element with no attributes and returns its id; `name` is for the call log.
  ElementId addElement(std::string name = "");
  SimulatedElement& element(ElementId id) { return elements_.at(id); }
  const SimulatedElement& element(ElementId id) const { return elements_.at(id); }
  /// Sets one attribute to a successful read of `value`.
  void set(ElementId id, std::string_view attribute, StoredValue value);
  /// Makes reads of one attribute fail with `result`.
  void fail(ElementId id, std::string_view attribute, int result = -25205);
  /// Sets "AXChildren" to the list `children`.
  void setChildren(ElementId id, std::vector<ElementId> children);
  /// Makes `root` the application element of the process `processIdentifier`.
  void addApplication(int processIdentifier, ElementId root);
  /// From now on every attribute read fails (result -25204, no value) with probability
  /// `rate`, drawn from a generator seeded with `seed`, so a run can be repeated exactly.
  /// A rate of 0 turns the failures off again.
  void failReadsAtRandom(double rate, uint32_t seed);
  /// How many elements there are; their ids are 0 to elementCount() - 1.
  int elementCount() const { return static_cast<int>(elements_.size()); }
  /// The id of the element whose call-log name is `name` (a world file's id), or none.
  std::optional<ElementId> idNamed(std::string_view name) const;
  /// The id of the element a handle denotes, or none for a handle of another backend.
  std::optional<ElementId> idOf(const Element& element) const;
  /// A new handle object for `id`; handles of one element compare equal, not identical.
  Element handle(ElementId id) const;

  const std::vector<Call>& calls() const { return calls_; }
  /// How many logged calls have this operation, and the element and argument where given.
  int count(std::string_view operation, std::string_view element = {},
            std::string_view argument = {}) const;
  void clearCalls() { calls_.clear(); }

  Platform platform() { return Platform{*this, *this, *this, *this}; }

  // AccessibilityServices
  bool isProcessTrusted() override;
  void promptForTrust() override;
  Element createApplication(int processIdentifier) override;
  void setMessagingTimeout(const Element& application, double seconds) override;
  AttributeRead copyAttributeValue(const Element& element, Attribute attribute) override;
  /// Copies the attribute stored under `name` as copyAttributeValue copies the attribute
  /// of that name, for a stand-in of a platform that is asked by name (the macOS runtime
  /// of the tests); beforeRead is called only for the name of an Attribute.
  AttributeRead copyAttributeNamed(const Element& element, std::string_view name);
  /// Answers the requests one by one, each logged and served as copyAttributeValue does.
  std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) override;
  int press(const Element& element) override;
  bool equal(const Element& a, const Element& b) override;
  /// The element's id; a handle of another backend hashes as -1.
  std::size_t hash(const Element& element) override;
  // Workspace
  std::optional<std::string> applicationToOpen(const Url& url) override;
  std::optional<Bundle> bundleAt(const std::string& location) override;
  bool open(const Url& url) override;
  std::optional<RunningApplication> frontmostApplication() override;
  // Session
  /// True when `session` has the entry kScreenLockedKey and it is the boolean true.
  bool screenLocked() override;
  // RunLoop
  void runFor(double seconds) override;

 private:
  void log(std::string operation, std::string element, std::string argument);
  std::string nameOf(const Element& element) const;
  // A read of the attribute stored under `name`; `attribute` is the Attribute of that
  // name, or null.
  AttributeRead copy(const Element& element, std::string_view name, const Attribute* attribute);
  AttributeValue handOut(const StoredValue& value) const;

  std::vector<SimulatedElement> elements_;
  std::map<int, ElementId> applications_;
  std::vector<Call> calls_;
  double randomFailureRate_ = 0;
  std::mt19937 randomFailures_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_SIMULATED_SIMULATED_DESKTOP_H_
