#ifndef DASHBRIDGE_PLATFORM_PLATFORM_H_
#define DASHBRIDGE_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/attribute.h"
#include "platform/element.h"
#include "platform/url.h"

namespace dashbridge {

/// One attribute of one element, as a bulk read asks for it.
struct AttributeRequest {
  const Element* element;
  Attribute attribute;
};

/// What cut the current command's reads of the browser short, so that they are not the
/// whole page; the reads that were cut off gave neutral values.
enum class ReadsCutOff {
  none,
  /// The browser stopped answering: a call timed out, its connection closed or the
  /// command's deadline passed.
  unanswered,
  /// An element claimed more children than any reading keeps, and none was asked for.
  pastBound,
};

/// The accessibility operations the bridge needs. One backend per platform, and the
/// simulated desktop for tests.
class AccessibilityServices {
 public:
  virtual ~AccessibilityServices() = default;

  /// True when this process may use the accessibility interface.
  virtual bool isProcessTrusted() = 0;
  /// Asks the system to show its accessibility permission prompt.
  virtual void promptForTrust() = 0;
  /// The root element of the application with that process identifier.
  virtual Element createApplication(int processIdentifier) = 0;
  /// Requests made through `application` give up after `seconds` instead of blocking.
  virtual void setMessagingTimeout(const Element& application, double seconds) = 0;
  /// Copies one attribute of `element`; a non-zero result means no usable value.
  virtual AttributeRead copyAttributeValue(const Element& element, Attribute attribute) = 0;
  /// Copies many attributes at once: result i is what copyAttributeValue would give for
  /// request i. Backends keep the requests in flight together where the platform allows.
  virtual std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) = 0;
  /// The descendants of each of `elements` in pre-order, as the platform lists them in
  /// one read: the tree reading then reads no children of an element that the list says
  /// has none, and checks that by its "AXChildCount". None for an element where the
  /// platform gives no such list, or its list is too long to use; the default, for every
  /// element, reads nothing.
  virtual std::vector<std::optional<std::vector<Element>>> descendantsInPreOrder(
      std::span<const Element> elements) {
    return std::vector<std::optional<std::vector<Element>>>(elements.size());
  }
  /// What cut this command's reads of the browser short, since the run loop's wait that
  /// starts the command; the default, for a backend whose reads end only on their own
  /// failures, is nothing.
  virtual ReadsCutOff readsCutOff() { return ReadsCutOff::none; }
  /// Presses `element` as a user's click would; 0 when the press was delivered.
  virtual int press(const Element& element) = 0;
  /// True when both handles denote the same element.
  virtual bool equal(const Element& a, const Element& b) = 0;
  /// A hash of the element that agrees with equal: equal handles hash alike.
  virtual std::size_t hash(const Element& element) = 0;
};

/// A running application as the workspace reports it.
struct RunningApplication {
  std::optional<std::string> bundleIdentifier;
  int processIdentifier = 0;
};

/// An application bundle read from its location.
struct Bundle {
  std::optional<std::string> bundleIdentifier;
};

/// The workspace and application services: the default browser and the frontmost
/// application.
class Workspace {
 public:
  virtual ~Workspace() = default;

  /// The location of the application that would open `url`, or none.
  virtual std::optional<std::string> applicationToOpen(const Url& url) = 0;
  /// The bundle at an application location, or none when it cannot be read.
  virtual std::optional<Bundle> bundleAt(const std::string& location) = 0;
  /// Asks the system to open `url` in its default application; false when refused.
  /// Does not wait for the application to start.
  virtual bool open(const Url& url) = 0;
  /// The frontmost running application, or none.
  virtual std::optional<RunningApplication> frontmostApplication() = 0;
};

/// The current graphical login.
class Session {
 public:
  virtual ~Session() = default;
  /// True when the login's screen is locked; false when it is not, and outside a
  /// graphical login.
  virtual bool screenLocked() = 0;
};

/// The thread's event loop.
class RunLoop {
 public:
  virtual ~RunLoop() = default;
  /// Lets pending events be handled for `seconds`.
  virtual void runFor(double seconds) = 0;
};

/// Everything the bridge uses of the platform; the backend owns the services.
struct Platform {
  AccessibilityServices& accessibility;
  Workspace& workspace;
  Session& session;
  RunLoop& runLoop;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_PLATFORM_H_
