#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ACCESSIBILITY_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ACCESSIBILITY_H_

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atspi/atspi_element.h"
#include "platform/atspi/atspi_text_run.h"
#include "platform/atspi/call_batch.h"
#include "platform/atspi/page_facts.h"
#include "platform/atspi/page_process_trust.h"
#include "platform/platform.h"

namespace dashbridge {

/// The accessibility services over AT-SPI2, spoken directly over D-Bus (libdbus): the
/// accessibility bus, and each application's direct connection where it offers one.
/// Attribute and action names are translated as docs/platforms.md tells. The binding
/// subscribes to no signal, so nothing an application does reaches it unasked; every
/// error, and every reply that is not what the protocol says, reads as "no value".
class AtspiAccessibilityServices : public AccessibilityServices {
 public:
  using Clock = DBusLink::Clock;
  /// The limit on each command's reads of the browser, from the start of the command:
  /// past it the browser counts as not answering for the rest of the command.
  static constexpr std::chrono::milliseconds kCommandDeadline{10000};

  explicit AtspiAccessibilityServices(std::chrono::milliseconds commandDeadline = kCommandDeadline)
      : commandDeadline_(commandDeadline) {}
  AtspiAccessibilityServices(const AtspiAccessibilityServices&) = delete;
  AtspiAccessibilityServices& operator=(const AtspiAccessibilityServices&) = delete;

  /// True when the session's accessibility bus answers and its switch (org.a11y.Status
  /// IsEnabled) is on.
  bool isProcessTrusted() override;
  /// Turns the session's accessibility switch on: the one-time step a user takes.
  void promptForTrust() override;
  /// The application registered on the accessibility bus by that process, as the bus
  /// daemon knows it; null, which reads as nothing, when there is none.
  Element createApplication(int processIdentifier) override;
  /// Sets the time-out of every call, for all applications alike.
  void setMessagingTimeout(const Element& application, double seconds) override;
  AttributeRead copyAttributeValue(const Element& element, Attribute attribute) override;
  std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) override;
  /// One Collection.GetMatches of each element, through all levels; none for an
  /// application whose text runs are children of the binding's making. Each list, that one's
  /// too, is then asked the page's shared rules (PageFacts), whose facts the command's reads
  /// of its objects take.
  std::vector<std::optional<std::vector<Element>>> descendantsInPreOrder(
      std::span<const Element> elements) override;
  /// Cut off when the application createApplication made last stopped answering in this
  /// command, or when a read of this command met more children than a level may hold.
  ReadsCutOff readsCutOff() override;
  /// Does the element's default action, its first; nothing after a read of this command
  /// was cut off.
  int press(const Element& element) override;
  bool equal(const Element& a, const Element& b) override;
  std::size_t hash(const Element& element) override;

  /// The process of the application whose frame is active (the one that has the keyboard
  /// focus), as the bus daemon knows it; none when no frame, or more than one, is active.
  std::optional<int> activeApplicationProcess();
  /// Starts a new command, and its deadline: everything read before is read again when
  /// asked for, and an application that did not answer is asked again.
  void forgetReads() {
    ++command_;
    deadline_ = Clock::now() + commandDeadline_;
  }

 private:
  using Found = std::function<void(Element)>;

  CallBatch newBatch() { return CallBatch(timeoutMilliseconds_, command_, deadline_); }
  /// The accessibility bus, connected when first needed or when it has closed; null
  /// when it cannot be reached.
  const DBusLink* bus();
  /// Tells the registry that a client listens, for an event that carries no text: an
  /// application tracks its active window and focus only once some client does. Made
  /// at each command until the registry has taken it.
  void announceListener();
  /// The application of that bus name, known from now on.
  std::shared_ptr<AtspiApplication> application(const std::string& busName);
  /// The registry, with its owner on the bus asked of the bus daemon once per command
  /// (the registry may have started again under another unique name); no call goes to
  /// it while the bus daemon names no owner.
  std::shared_ptr<AtspiApplication> registry();
  /// Asks the bus daemon who owns `application`'s well-known name, and keeps the answer
  /// as its owner (none while no one owns it).
  void askOwner(AtspiApplication& application);
  /// Once per application, the first time it is read (the page's process of a browser is
  /// met through a reference of the browser's): moves it to its direct connection, where it
  /// offers one whose other end is its process or serves it, and learns from its toolkit,
  /// or from the "toolkit" attribute of its object at `path`, how it keeps text and child
  /// lists. One not `registered` on the desktop is refused unless PageProcessTrust trusts
  /// its process as part of the browser's.
  void meet(AtspiApplication& application, const std::string& path, bool registered);
  /// Whether a bulk read may still take `count` more children; when not, the command's
  /// reads are past the bound, and none of them is asked for.
  bool takeChildren(std::size_t count);
  /// The handle of `reference`.
  Element handleOf(const ObjectReference& reference);
  /// The applications registered on the bus (the children of its desktop); empty when
  /// the registry does not answer.
  std::vector<ObjectReference> registeredApplications();
  /// Asks the bus daemon for the process of each of `applications`, in flight together.
  std::vector<std::optional<int>> processesOf(const std::vector<ObjectReference>& applications);
  /// Finds the one frame of `application` that is active, from its children's states;
  /// null when none or several are.
  void findActiveFrame(CallBatch& batch, const AtspiElementHandle& application, Found found);
  /// Reads the role and states of `element` unless known in this command, then calls
  /// `then` with them (null when they cannot be read).
  void withFacts(CallBatch& batch, const AtspiElementHandle& element,
                 std::function<void(const AtspiElementHandle::Facts*)> then);
  /// Asks the shared rules of the page at `path`, whose pre-order is `preOrder`, and keeps
  /// what they give for this command.
  void readPageFacts(CallBatch& batch, const std::shared_ptr<AtspiApplication>& owner,
                     const std::string& path, std::vector<ObjectReference> preOrder);
  /// Takes the facts of `element` as its page's shared rules gave them in this command,
  /// if they did.
  void takePageFacts(const AtspiElementHandle& element);
  /// Starts the reads of `indexes` of `requests`, all of `element`, whose facts are known.
  void readAttributes(CallBatch& batch, const AtspiElementHandle& element,
                      const AtspiElementHandle::Facts* facts,
                      std::span<const AttributeRequest> requests,
                      const std::vector<std::size_t>& indexes, std::vector<AttributeRead>& reads);
  /// Calls `then` once with the children of `element`, or none when they cannot be read.
  using ChildrenDone = std::function<void(std::optional<std::vector<Element>>)>;
  void readChildren(CallBatch& batch, const AtspiElementHandle& element, ChildrenDone then);
  /// The children of an element that keeps its text itself, with a run handle for each
  /// run of its text between them, in their order, each with its text: the element's whole
  /// text is read with its children (no entry field's: it has none asked for).
  void readChildrenAndTextRuns(CallBatch& batch, const AtspiElementHandle& element,
                               ChildrenDone then);
  /// Calls `then` with `pieces`, each anonymous box among them (WebKit's section of no
  /// element) replaced by its own pieces, in its place; none when any box's cannot be read.
  void replaceAnonymousBoxes(CallBatch& batch, std::vector<Element> pieces, ChildrenDone then);
  /// Calls `then` with whether the stateless filler at `path` of `owner` is a web view:
  /// its child is the root of a page of another connection.
  void findWebView(CallBatch& batch, const std::shared_ptr<AtspiApplication>& owner,
                   const std::string& path, std::function<void(bool)> then);
  /// Starts the reads of `indexes` of `requests`, all of `run`.
  void readRun(CallBatch& batch, const AtspiTextRunHandle& run,
               std::span<const AttributeRequest> requests, const std::vector<std::size_t>& indexes,
               std::vector<AttributeRead>& reads);
  /// The elements `element` labels or describes, as servesAsTitleForUIElements.
  void readLabelledTargets(CallBatch& batch, const AtspiElementHandle& element,
                           AttributeRead& read);
  void readProperties(CallBatch& batch, const AtspiElementHandle& element,
                      std::function<void(const AccessibleProperties*)> then);
  /// The elements of a list of references; none when any is unusable.
  std::optional<std::vector<Element>> handlesOf(
      const std::optional<std::vector<ObjectReference>>& references);

  /// The browser's process, as createApplication last found it.
  std::optional<int> browserProcess_;
  PageProcessTrust pageTrust_{"/proc", "/var/lib/dpkg"};
  std::shared_ptr<DBusLink> bus_;
  bool listenerAnnounced_ = false;  // the registry has taken the listener of bus_
  std::map<std::string, std::shared_ptr<AtspiApplication>, std::less<>> applications_;
  int timeoutMilliseconds_ = 2000;
  std::uint64_t command_ = 1;
  std::chrono::milliseconds commandDeadline_;
  Clock::time_point deadline_ = Clock::time_point::max();  // none before the first command
  std::uint64_t registryCommand_ = 0;  // the command that asked for the registry's owner
  /// The application createApplication made last: the browser.
  std::shared_ptr<AtspiApplication> browser_;
  /// The children the current bulk read may still take, and the last command in which a
  /// read met more.
  std::size_t childrenLeft_ = 0;
  std::uint64_t pastBoundCommand_ = 0;
  /// What the pages' shared rules gave in command `pageFactsCommand_`.
  std::vector<std::shared_ptr<const PageFacts>> pageFacts_;
  std::uint64_t pageFactsCommand_ = 0;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_ACCESSIBILITY_H_
