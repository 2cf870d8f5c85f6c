#include "platform/atspi/atspi_accessibility.h"

#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/atspi/atspi_text_run.h"
#include "platform/atspi/attribute_answer.h"
#include "platform/atspi/dbus_calls.h"
#include "platform/atspi/embedded_text.h"
#include "platform/atspi/message_replies.h"
#include "platform/atspi/page_facts.h"
#include "platform/atspi/peer_process.h"
#include "platform/atspi/text_runs.h"
#include "platform/roles.h"
#include "platform/text.h"

namespace dashbridge {
namespace {

// The result codes of this binding. The logic tells only zero from non-zero.
constexpr int kFailed = -1;       // the element did not answer, or is gone
constexpr int kUnsupported = -2;  // the element has no such attribute

// The session's accessibility bus launcher and its switch.
constexpr DBusObject kAccessibilityBus{G_BUS_TYPE_SESSION, "org.a11y.Bus", "/org/a11y/bus",
                                       "org.a11y.Bus"};
constexpr DBusObject kAccessibilityStatus{G_BUS_TYPE_SESSION, "org.a11y.Bus", "/org/a11y/bus",
                                          "org.a11y.Status"};

// Names of the protocol.
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kBusDaemon = "org.freedesktop.DBus";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kRegistryPath = "/org/a11y/atspi/registry";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kHyperlink = "org.a11y.atspi.Hyperlink";
constexpr const char* kCollection = "org.a11y.atspi.Collection";
constexpr const char* kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";

// The longest list of an element's descendants asked for: four times the tree reading's
// bound, room for the entry fields' insides, the tables' columns and what lies past the
// bound, in which a page the reading takes in full fits.
constexpr gint32 kMaxDescendants = 24000;

// The most children one bulk read takes, of all the elements it asks together (one level
// of the page or of the window): as many as the page's whole snapshot may hold, so that a
// level with more is past every reading's bound, and asking for them would only cost.
constexpr std::size_t kMostChildren = 6000;

// The shared rules of a page (PageFacts) each walk the whole page, and a browser's walk
// grows faster than the page: Chromium's took 1.5, 9, 42 and 80 ms at 947, 2747, 5987 and
// 9047 objects. The ten rules cost it about three such walks, the two calls of each object
// they save about 30 µs: they are asked of a page whose pre-order has at most 8000 objects,
// below which they cost less than the calls they save, and more objects than half the
// rules, which would cost more messages than they save.
constexpr std::size_t kMostObjectsForRules = 8000;
constexpr std::size_t kFewestObjectsForRules = PageFacts::kRules / 2 + 1;

const AtspiElementHandle* atspiHandle(const Element& element) {
  return dynamic_cast<const AtspiElementHandle*>(element.get());
}

const AtspiTextRunHandle* runHandle(const Element& element) {
  return dynamic_cast<const AtspiTextRunHandle*>(element.get());
}

AttributeRead failed(int result = kFailed) { return AttributeRead{result, std::monostate{}}; }

// The single value of a reply of a one-member type.
GVariant* onlyValue(GVariant* reply) { return g_variant_get_child_value(reply, 0); }

// The text of a reply of type "(s)", as a read.
AttributeRead textRead(GVariant* reply) {
  if (reply == nullptr) return failed();
  const char* text = nullptr;
  g_variant_get(reply, "(&s)", &text);
  return AttributeRead{0, std::string(text)};
}

// The number of a reply of type "(v)" holding an int32; none otherwise.
std::optional<gint32> numberIn(GVariant* reply) {
  if (reply == nullptr) return std::nullopt;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  std::optional<gint32> number;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) number = g_variant_get_int32(value);
  g_variant_unref(value);
  return number;
}

// Asks the object at `path` of `owner` for its child count, alone, and calls `then` with
// it; none when it cannot be read.
void callChildCount(CallBatch& batch, const std::shared_ptr<AtspiApplication>& owner,
                    const std::string& path, std::function<void(std::optional<gint32>)> then) {
  batch.call(owner, path, kProperties, "Get", g_variant_new("(ss)", kAccessible, "ChildCount"),
             G_VARIANT_TYPE("(v)"),
             [then = std::move(then)](GVariant* reply, const GError*) { then(numberIn(reply)); });
}

// Calls `then` once `count` calls have ended; so do several calls' continuations join.
std::shared_ptr<std::function<void()>> joinAfter(std::size_t count, std::function<void()> then) {
  auto left = std::make_shared<std::size_t>(count);
  return std::make_shared<std::function<void()>>([left, then = std::move(then)] {
    if (--*left == 0) then();
  });
}

}  // namespace

bool AtspiAccessibilityServices::isProcessTrusted() {
  std::optional<std::string> address = textCall(kAccessibilityBus, "GetAddress");
  if (!address || address->empty()) return false;
  return booleanProperty(kAccessibilityStatus, "IsEnabled").value_or(false);
}

void AtspiAccessibilityServices::promptForTrust() {
  setBooleanProperty(kAccessibilityStatus, "IsEnabled", true);
}

const DBusLink* AtspiAccessibilityServices::bus() {
  if (bus_ != nullptr) {
    bus_->exchange();  // a bus that has gone since the last command shows here
    // What came between commands answers no call.
    while (DBusMessage* message = bus_->pop()) dbus_message_unref(message);
    if (bus_->connected()) return bus_.get();
    // A new bus has new names: what was known of the old one's applications is void.
    applications_.clear();
    bus_.reset();
    registryCommand_ = 0;
    browser_.reset();
  }
  // The variable the accessibility bus's launcher may set, else the launcher's answer.
  const char* variable = std::getenv("AT_SPI_BUS_ADDRESS");
  std::optional<std::string> address;
  if (variable != nullptr && *variable != '\0') {
    address = variable;
  } else {
    address = textCall(kAccessibilityBus, "GetAddress");
  }
  if (!address || address->empty()) return nullptr;
  bus_ = DBusLink::connect(*address, true, timeoutMilliseconds_);
  listenerAnnounced_ = false;
  return bus_.get();
}

void AtspiAccessibilityServices::announceListener() {
  // Chromium marks no frame active until the registry tells it of a listener; it keeps
  // track from then on, and a browser started later learns of this one as it starts.
  // The registration lasts as long as the connection; until the registry has taken it
  // (it may start only after the bus), it is made again at each command. The bus routes
  // no signal to this connection, which asks for none, and this event carries a
  // rectangle, never text.
  CallBatch batch = newBatch();
  batch.call(registry(), kRegistryPath, kRegistry, "RegisterEvent",
             g_variant_new("(s)", "object:bounds-changed"), G_VARIANT_TYPE("()"),
             [this](GVariant* reply, const GError*) { listenerAnnounced_ = reply != nullptr; });
  batch.run();
}

std::shared_ptr<AtspiApplication> AtspiAccessibilityServices::application(
    const std::string& busName) {
  auto known = applications_.find(busName);
  if (known != applications_.end()) return known->second;
  auto created = std::make_shared<AtspiApplication>(busName, bus_);
  applications_.emplace(busName, created);
  return created;
}

std::shared_ptr<AtspiApplication> AtspiAccessibilityServices::registry() {
  std::shared_ptr<AtspiApplication> registry = application(kRegistry);
  if (registryCommand_ == command_) return registry;
  registryCommand_ = command_;
  registry->owner.clear();
  askOwner(*registry);
  return registry;
}

void AtspiAccessibilityServices::askOwner(AtspiApplication& application) {
  CallBatch batch = newBatch();
  batch.call(this->application(kBusDaemon), "/org/freedesktop/DBus", kBusDaemon, "GetNameOwner",
             g_variant_new("(s)", application.busName.c_str()), G_VARIANT_TYPE("(s)"),
             [&application](GVariant* reply, const GError*) {
               const char* owner = nullptr;
               if (reply != nullptr) g_variant_get(reply, "(&s)", &owner);
               if (owner != nullptr && owner[0] == ':') application.owner = owner;
             });
  batch.run();
}

void AtspiAccessibilityServices::meet(AtspiApplication& application, const std::string& path,
                                      bool registered) {
  // A direct connection that has closed gives way to the bus, and is asked for anew.
  if (application.direct && !application.connection->connected()) {
    application.connection = bus_;
    application.direct = false;
    application.directTried = false;
  }
  if (application.directTried) return;
  application.directTried = true;
  // A reference may name its application by a well-known name (WebKit's sandboxed page
  // process does): calls go to, and replies are taken from, the name's owner.
  if (!application.direct && application.owner.empty()) askOwner(application);
  std::optional<int> process = browserProcess_;
  if (!registered && &application != browser_.get()) {
    // Another process's connection, reached through a reference of the browser's (WebKit's
    // page): read only when the system says it is part of the browser.
    process = processesOf({ObjectReference{application.busName, path}})[0];
    application.refused =
        !browserProcess_ || !process || !pageTrust_.trusts(*browserProcess_, *process);
    if (application.refused) return;
    application.showsBrowsersPage = true;
  }
  std::optional<std::string> address;
  CallBatch batch = newBatch();
  const std::shared_ptr<AtspiApplication>& known = applications_.at(application.busName);
  batch.call(known, kRootPath, "org.a11y.atspi.Application", "GetApplicationBusAddress", nullptr,
             G_VARIANT_TYPE("(s)"), [&address](GVariant* reply, const GError*) {
               const char* text = nullptr;
               if (reply != nullptr) g_variant_get(reply, "(&s)", &text);
               if (text != nullptr) address = text;
             });
  batch.call(known, kRootPath, kProperties, "Get",
             g_variant_new("(ss)", "org.a11y.atspi.Application", "ToolkitName"),
             G_VARIANT_TYPE("(v)"), [&application](GVariant* reply, const GError*) {
               if (reply == nullptr) return;
               GVariant* value = nullptr;
               g_variant_get(reply, "(v)", &value);
               const char* toolkit = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                                         ? g_variant_get_string(value, nullptr)
                                         : "";
               if (g_strcmp0(toolkit, "Gecko") == 0) application.keepsTextInElements = true;
               if (g_ascii_strcasecmp(toolkit, "GTK") == 0) application.listsMayFallShort = true;
               g_variant_unref(value);
             });
  // WebKit's web process has no application object and no root of that path: the
  // attributes of the first of its objects met tell it.
  batch.call(known, path, kAccessible, "GetAttributes", nullptr, G_VARIANT_TYPE("(a{ss})"),
             [&application](GVariant* reply, const GError*) {
               if (reply == nullptr) return;
               GVariant* attributes = onlyValue(reply);
               if (objectAttributeIn(attributes, "toolkit") == "WebKitGTK") {
                 application.webKit = true;
                 application.keepsTextInElements = true;
               }
               g_variant_unref(attributes);
             });
  batch.run();
  if (!address || address->empty()) return;
  std::shared_ptr<DBusLink> direct = DBusLink::connect(*address, false, timeoutMilliseconds_);
  if (direct == nullptr) return;
  // Only the socket of the application's own process: the address came from the
  // application, but whoever listens there answers for it.
  std::optional<SocketPeer> peer = socketPeer(direct->socket());
  if (!peer || !process || !servesBrowser(*peer, *process, processImage)) return;
  application.connection = std::move(direct);
  application.direct = true;
}

Element AtspiAccessibilityServices::handleOf(const ObjectReference& reference) {
  return std::make_shared<AtspiElementHandle>(application(reference.busName), reference.path);
}

std::optional<std::vector<Element>> AtspiAccessibilityServices::handlesOf(
    const std::optional<std::vector<ObjectReference>>& references) {
  if (!references) return std::nullopt;
  std::vector<Element> elements;
  elements.reserve(references->size());
  for (const ObjectReference& reference : *references) elements.push_back(handleOf(reference));
  return elements;
}

std::vector<ObjectReference> AtspiAccessibilityServices::registeredApplications() {
  if (bus() == nullptr) return {};
  if (!listenerAnnounced_) announceListener();
  std::optional<std::vector<ObjectReference>> found;
  CallBatch batch = newBatch();
  batch.call(registry(), kRootPath, kAccessible, "GetChildren", nullptr, G_VARIANT_TYPE("(a(so))"),
             [&found](GVariant* reply, const GError*) {
               if (reply == nullptr) return;
               GVariant* list = onlyValue(reply);
               found = referencesIn(list);
               g_variant_unref(list);
             });
  batch.run();
  return found.value_or(std::vector<ObjectReference>{});
}

std::vector<std::optional<int>> AtspiAccessibilityServices::processesOf(
    const std::vector<ObjectReference>& applications) {
  std::vector<std::optional<int>> processes(applications.size());
  CallBatch batch = newBatch();
  for (std::size_t i = 0; i < applications.size(); ++i) {
    batch.call(application(kBusDaemon), "/org/freedesktop/DBus", kBusDaemon,
               "GetConnectionUnixProcessID", g_variant_new("(s)", applications[i].busName.c_str()),
               G_VARIANT_TYPE("(u)"), [&process = processes[i]](GVariant* reply, const GError*) {
                 if (reply == nullptr) return;
                 guint32 id = 0;
                 g_variant_get(reply, "(u)", &id);
                 if (id > 0 && id <= G_MAXINT) process = static_cast<int>(id);
               });
  }
  batch.run();
  return processes;
}

Element AtspiAccessibilityServices::createApplication(int processIdentifier) {
  std::vector<ObjectReference> registered = registeredApplications();
  std::vector<std::optional<int>> processes = processesOf(registered);
  for (std::size_t i = 0; i < registered.size(); ++i) {
    if (processes[i] != processIdentifier) continue;
    Element found = handleOf(registered[i]);
    // The workspace has told this process for the browser; what it shows elsewhere is
    // checked against it.
    browser_ = atspiHandle(found)->application();
    browserProcess_ = processIdentifier;
    meet(*browser_, kRootPath, true);
    return found;
  }
  return nullptr;
}

std::optional<int> AtspiAccessibilityServices::activeApplicationProcess() {
  std::vector<ObjectReference> registered = registeredApplications();
  std::vector<ObjectReference> active;
  CallBatch batch = newBatch();
  std::vector<Element> roots;
  for (const ObjectReference& reference : registered) roots.push_back(handleOf(reference));
  for (std::size_t i = 0; i < roots.size(); ++i) {
    findActiveFrame(batch, *atspiHandle(roots[i]), [&, i](Element frame) {
      if (frame) active.push_back(registered[i]);
    });
  }
  batch.run();
  if (active.size() != 1) return std::nullopt;
  return processesOf(active).front();
}

ReadsCutOff AtspiAccessibilityServices::readsCutOff() {
  // The browser, and the process that shows its page where that is another (WebKit's).
  for (const auto& [name, application] : applications_) {
    bool answersForBrowser = application == browser_ || application->showsBrowsersPage;
    if (answersForBrowser && application->unansweredCommand == command_) {
      return ReadsCutOff::unanswered;
    }
  }
  return pastBoundCommand_ == command_ ? ReadsCutOff::pastBound : ReadsCutOff::none;
}

bool AtspiAccessibilityServices::takeChildren(std::size_t count) {
  if (count > childrenLeft_) {
    childrenLeft_ = 0;
    pastBoundCommand_ = command_;
    return false;
  }
  childrenLeft_ -= count;
  return true;
}

void AtspiAccessibilityServices::setMessagingTimeout(const Element&, double seconds) {
  timeoutMilliseconds_ = static_cast<int>(seconds * 1000);
}

void AtspiAccessibilityServices::findActiveFrame(CallBatch& batch, const AtspiElementHandle& root,
                                                 Found found) {
  // The root's children, then the role and states of each at once. The application's own
  // cache (Cache.GetItems) is never asked: its one reply may hold a page's objects with
  // their names, those computed from what is typed into its fields too. The frames' facts
  // stay in their handles, so the window search asks no more of the one it starts from.
  std::shared_ptr<AtspiApplication> owner = root.application();
  batch.call(owner, root.path(), kAccessible, "GetChildren", nullptr, G_VARIANT_TYPE("(a(so))"),
             [this, &batch, owner, found](GVariant* reply, const GError*) {
               std::optional<std::vector<ObjectReference>> children;
               if (reply != nullptr) {
                 GVariant* list = onlyValue(reply);
                 children = referencesIn(list);
                 g_variant_unref(list);
               }
               if (!children) return found(nullptr);
               auto frames = std::make_shared<std::vector<Element>>();
               for (const ObjectReference& child : *children) {
                 if (child.busName == owner->busName) frames->push_back(handleOf(child));
               }
               if (frames->empty()) return found(nullptr);
               auto active = std::make_shared<std::vector<Element>>();
               auto decided = joinAfter(frames->size(), [active, found] {
                 found(active->size() == 1 ? active->front() : nullptr);
               });
               for (const Element& frame : *frames) {
                 withFacts(batch, *atspiHandle(frame),
                           [frame, active, decided](const AtspiElementHandle::Facts* facts) {
                             if (facts != nullptr && hasState(facts->states, ATSPI_STATE_ACTIVE)) {
                               active->push_back(frame);
                             }
                             (*decided)();
                           });
               }
             });
}

void AtspiAccessibilityServices::withFacts(
    CallBatch& batch, const AtspiElementHandle& element,
    std::function<void(const AtspiElementHandle::Facts*)> then) {
  AtspiElementHandle::FactsRead& read = element.factsRead();
  std::shared_ptr<AtspiApplication> owner = element.application();
  std::string path = element.path();
  if (owner->refused) return then(nullptr);  // nothing of it is read
  if (read.command != command_) takePageFacts(element);
  // Once the role and states are in: a stateless filler of GTK's may be a web view.
  auto settle = [this, &batch, &read, owner, path](AtspiRole role, StateBits states,
                                                   std::function<void()> settled) {
    // A failed call may give the empty set or the defunct state rather than an error. An
    // application's root and GTK's fillers (a web view, and the page's root it holds) have
    // no states at all, and are still there.
    bool stateless = role == ATSPI_ROLE_APPLICATION || role == ATSPI_ROLE_FILLER;
    read.readable = (states != 0 || stateless) && !hasState(states, ATSPI_STATE_DEFUNCT);
    read.facts = {role, states, axRole(role, states)};
    if (!read.readable || !owner->listsMayFallShort || role != ATSPI_ROLE_FILLER || states != 0) {
      return settled();
    }
    findWebView(batch, owner, path, [&read, settled](bool webView) {
      read.facts.standsForTab = webView;
      if (webView) read.facts.axRole = kTabRole;
      settled();
    });
  };
  auto answer = [&read, then] { then(read.readable ? &read.facts : nullptr); };
  if (read.command == command_) return answer();
  read.command = command_;
  read.readable = false;
  // Both calls at once; the element's reads go on when both have come back.
  auto role = std::make_shared<std::optional<AtspiRole>>();
  auto states = std::make_shared<std::optional<StateBits>>();
  auto done = joinAfter(2, [role, states, settle, answer] {
    if (!*role || !*states) return answer();
    settle(**role, **states, answer);
  });
  batch.call(owner, path, kAccessible, "GetRole", nullptr, G_VARIANT_TYPE("(u)"),
             [role, done](GVariant* reply, const GError*) {
               if (reply != nullptr) {
                 guint32 value = 0;
                 g_variant_get(reply, "(u)", &value);
                 *role = static_cast<AtspiRole>(value);
               }
               (*done)();
             });
  batch.call(owner, path, kAccessible, "GetState", nullptr, G_VARIANT_TYPE("(au)"),
             [states, done](GVariant* reply, const GError*) {
               if (reply != nullptr) {
                 GVariant* words = onlyValue(reply);
                 *states = stateBitsIn(words);
                 g_variant_unref(words);
               }
               (*done)();
             });
}

void AtspiAccessibilityServices::findWebView(CallBatch& batch,
                                             const std::shared_ptr<AtspiApplication>& owner,
                                             const std::string& path,
                                             std::function<void(bool)> then) {
  // A web view holds one child, the root of the page, which lives in another process's
  // connection; its child list names none.
  batch.call(owner, path, kAccessible, "GetChildAtIndex", g_variant_new("(i)", 0),
             G_VARIANT_TYPE("((so))"), [owner, then](GVariant* reply, const GError*) {
               std::optional<ObjectReference> child;
               if (reply != nullptr) {
                 GVariant* reference = onlyValue(reply);
                 child = referenceIn(reference);
                 g_variant_unref(reference);
               }
               then(child && child->busName != owner->busName);
             });
}

void AtspiAccessibilityServices::readProperties(
    CallBatch& batch, const AtspiElementHandle& element,
    std::function<void(const AccessibleProperties*)> then) {
  AtspiElementHandle::PropertiesRead& read = element.propertiesRead();
  if (read.command == command_) return then(read.properties ? &*read.properties : nullptr);
  read.command = command_;
  read.properties.reset();
  batch.callForMessage(element.application(), element.path(), kProperties, "GetAll",
                       g_variant_new("(s)", kAccessible), "a{sv}",
                       [&read, then](DBusMessage* reply, const GError*) {
                         if (reply != nullptr) read.properties = accessiblePropertiesOf(reply);
                         then(read.properties ? &*read.properties : nullptr);
                       });
}

void AtspiAccessibilityServices::readChildren(CallBatch& batch, const AtspiElementHandle& element,
                                              ChildrenDone then) {
  std::shared_ptr<AtspiApplication> owner = element.application();
  std::string path = element.path();
  // One child at a time, as many as the element says it has, for applications without
  // the call that gives them all.
  auto byCount = [this, &batch, owner, path, then](std::optional<gint32> claimed) {
    gint32 count = claimed.value_or(-1);
    if (count < 0) return then(std::nullopt);
    if (count == 0) return then(std::vector<Element>{});
    // The claim is weighed before any child is asked for.
    if (!takeChildren(static_cast<std::size_t>(count))) {
      return then(std::nullopt);
    }
    auto children = std::make_shared<std::vector<std::optional<ObjectReference>>>(
        static_cast<std::size_t>(count));
    auto done = joinAfter(children->size(), [this, children, then] {
      std::vector<ObjectReference> all;
      for (const auto& child : *children) {
        if (!child) return then(std::nullopt);
        all.push_back(*child);
      }
      then(handlesOf(all));
    });
    for (gint32 i = 0; i < count; ++i) {
      batch.call(owner, path, kAccessible, "GetChildAtIndex", g_variant_new("(i)", i),
                 G_VARIANT_TYPE("((so))"),
                 [children, i, done](GVariant* childReply, const GError*) {
                   if (childReply != nullptr) {
                     GVariant* reference = onlyValue(childReply);
                     (*children)[i] = referenceIn(reference);
                     g_variant_unref(reference);
                   }
                   (*done)();
                 });
    }
  };
  auto byIndex = [&batch, owner, path, byCount] { callChildCount(batch, owner, path, byCount); };
  if (owner->lacksGetChildren) return byIndex();
  // A GTK application's list may hold fewer children than its count says (a web view
  // lists none of the page's root it holds): the count comes in flight with the list, and
  // a shorter list is read by index instead.
  bool counted = owner->listsMayFallShort;
  auto listed = std::make_shared<std::optional<std::vector<Element>>>();
  auto claimed = std::make_shared<std::optional<gint32>>();
  auto unknown = std::make_shared<bool>(false);
  // The count asked with the list serves the children by index: it is not asked again.
  auto decide =
      joinAfter(counted ? 2 : 1, [counted, listed, claimed, unknown, then, byIndex, byCount] {
        if (*unknown) return counted ? byCount(*claimed) : byIndex();
        if (*listed && *claimed && static_cast<gint32>((*listed)->size()) < **claimed) {
          return byCount(*claimed);
        }
        then(std::move(*listed));
      });
  if (counted) {
    callChildCount(batch, owner, path, [claimed, decide](std::optional<gint32> count) {
      *claimed = count;
      (*decide)();
    });
  }
  batch.callForMessage(
      owner, path, kAccessible, "GetChildren", nullptr, "a(so)",
      [this, owner, listed, unknown, decide](DBusMessage* reply, const GError* error) {
        if (reply == nullptr) {
          if (error != nullptr && g_dbus_error_is_remote_error(error)) {
            gchar* name = g_dbus_error_get_remote_error(error);
            *unknown = g_strcmp0(name, kUnknownMethod) == 0;
            g_free(name);
            if (*unknown) owner->lacksGetChildren = true;
          }
          return (*decide)();
        }
        // The list is weighed before any of its children is made.
        if (takeChildren(referenceCount(reply))) {
          *listed = handlesOf(referencesOf(reply));
        }
        (*decide)();
      });
}

void AtspiAccessibilityServices::readChildrenAndTextRuns(CallBatch& batch,
                                                         const AtspiElementHandle& element,
                                                         ChildrenDone then) {
  std::shared_ptr<AtspiApplication> owner = element.application();
  std::string path = element.path();
  auto children = std::make_shared<std::optional<std::vector<Element>>>();
  auto text = std::make_shared<std::optional<EmbeddedText>>();
  // With the children and the text known: the children as they are when every character
  // is a child's; else the runs between the children's characters, their texts known;
  // else, where the text has not a character for each child, each child's own place.
  auto done = joinAfter(2, [this, &batch, owner, path, children, text, then] {
    if (!*children) return then(std::nullopt);
    std::vector<Element>& objects = **children;
    if (!*text || (*text)->characterCount() <= static_cast<int>(objects.size())) {
      return then(std::move(objects));
    }
    const EmbeddedText& whole = **text;
    if (whole.objectOffsets().size() == objects.size()) {
      std::optional<std::vector<TextPiece>> pieces =
          textPieces(whole.characterCount(), whole.objectOffsets());
      if (!pieces) return then(std::nullopt);
      std::vector<Element> all;
      all.reserve(pieces->size());
      for (const TextPiece& piece : *pieces) {
        if (piece.child >= 0) {
          all.push_back(objects[piece.child]);
          continue;
        }
        auto run = std::make_shared<AtspiTextRunHandle>(owner, path, piece.start, piece.end);
        run->textRead() = {
            command_, std::string(trimReaderWhiteSpace(whole.characters(piece.start, piece.end)))};
        all.push_back(std::move(run));
      }
      return then(std::move(all));
    }
    int count = whole.characterCount();
    auto offsets = std::make_shared<std::vector<std::optional<gint32>>>(objects.size());
    auto placed = joinAfter(objects.size() + 1, [owner, path, children, count, offsets, then] {
      // WebKit's text also copies its block children's text, which stands at no
      // child's place: there the children alone are the element's.
      bool copies = owner->webKit;
      std::vector<int> known;
      for (const std::optional<gint32>& offset : *offsets) {
        if (!offset) return copies ? then(std::move(**children)) : then(std::nullopt);
        known.push_back(*offset);
      }
      std::optional<std::vector<TextPiece>> pieces = textPieces(count, known);
      if (!pieces) return copies ? then(std::move(**children)) : then(std::nullopt);
      std::vector<Element> all;
      for (const TextPiece& piece : *pieces) {
        all.push_back(piece.child >= 0 ? (**children)[piece.child]
                                       : std::make_shared<AtspiTextRunHandle>(
                                             owner, path, piece.start, piece.end));
      }
      then(std::move(all));
    });
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const AtspiElementHandle* child = atspiHandle(objects[i]);
      batch.call(child->application(), child->path(), kProperties, "Get",
                 g_variant_new("(ss)", kHyperlink, "StartIndex"), G_VARIANT_TYPE("(v)"),
                 [offsets, i, placed](GVariant* reply, const GError*) {
                   (*offsets)[i] = numberIn(reply);
                   (*placed)();
                 });
    }
    (*placed)();
  });
  readChildren(batch, element, [children, done](std::optional<std::vector<Element>> read) {
    *children = std::move(read);
    (*done)();
  });
  // The element's own text, a U+FFFC for each child object: never an entry field's, whose
  // children are never asked for.
  batch.call(owner, path, kText, "GetText", g_variant_new("(ii)", 0, -1), G_VARIANT_TYPE("(s)"),
             [text, done](GVariant* reply, const GError*) {
               if (reply != nullptr) {
                 const char* characters = nullptr;
                 g_variant_get(reply, "(&s)", &characters);
                 text->emplace(characters);
               }
               (*done)();
             });
}

void AtspiAccessibilityServices::replaceAnonymousBoxes(CallBatch& batch,
                                                       std::vector<Element> pieces,
                                                       ChildrenDone then) {
  // Each piece in its place, or for an anonymous box its own pieces, boxes replaced too.
  auto parts = std::make_shared<std::vector<std::optional<std::vector<Element>>>>(pieces.size());
  auto shared = std::make_shared<std::vector<Element>>(std::move(pieces));
  auto done = joinAfter(shared->size() + 1, [parts, then] {
    std::vector<Element> all;
    for (std::optional<std::vector<Element>>& part : *parts) {
      if (!part) return then(std::nullopt);
      for (Element& piece : *part) all.push_back(std::move(piece));
    }
    then(std::move(all));
  });
  for (std::size_t i = 0; i < shared->size(); ++i) {
    const AtspiElementHandle* child = atspiHandle((*shared)[i]);
    auto keep = [parts, shared, i, done] {
      (*parts)[i] = std::vector<Element>{(*shared)[i]};
      (*done)();
    };
    if (child == nullptr) {
      keep();  // a run of text
      continue;
    }
    withFacts(
        batch, *child,
        [this, &batch, parts, shared, i, done, keep,
         child](const AtspiElementHandle::Facts* facts) {
          if (facts == nullptr || facts->role != ATSPI_ROLE_SECTION) return keep();
          batch.call(
              child->application(), child->path(), kAccessible, "GetAttributes", nullptr,
              G_VARIANT_TYPE("(a{ss})"),
              [this, &batch, parts, i, done, keep, child, facts](GVariant* reply, const GError*) {
                std::optional<std::string> tag;
                if (reply != nullptr) {
                  GVariant* attributes = onlyValue(reply);
                  tag = objectAttributeIn(attributes, "tag");
                  g_variant_unref(attributes);
                }
                if (!tag || !isAnonymousBox(facts->role, *tag)) return keep();
                readChildrenAndTextRuns(batch, *child, [this, &batch, parts, i, done](auto inner) {
                  if (!inner) {
                    (*done)();  // its part stays unread: the whole list fails
                    return;
                  }
                  replaceAnonymousBoxes(
                      batch, std::move(*inner),
                      [parts, i, done](std::optional<std::vector<Element>> replaced) {
                        (*parts)[i] = std::move(replaced);
                        (*done)();
                      });
                });
              });
        });
  }
  (*done)();
}

void AtspiAccessibilityServices::readRun(CallBatch& batch, const AtspiTextRunHandle& run,
                                         std::span<const AttributeRequest> requests,
                                         const std::vector<std::size_t>& indexes,
                                         std::vector<AttributeRead>& reads) {
  std::vector<AttributeRead*> texts;
  for (std::size_t index : indexes) {
    AttributeRead& read = reads[index];
    switch (requests[index].attribute) {
      case Attribute::role:
        read = AttributeRead{0, std::string(kStaticTextRole)};
        break;
      case Attribute::enabled:
        read = AttributeRead{0, true};
        break;
      case Attribute::selected:
      case Attribute::elementBusy:
        read = AttributeRead{0, false};
        break;
      case Attribute::children:
        read = AttributeRead{0, std::vector<Element>{}};
        break;
      case Attribute::description:
        read = AttributeRead{0, std::string()};
        break;
      case Attribute::title:
      case Attribute::value:
        texts.push_back(&read);
        break;
      case Attribute::subrole:
      case Attribute::url:
      case Attribute::focusedWindow:
      case Attribute::childCount:
      case Attribute::servesAsTitleForUIElements:
      case Attribute::namedFromContent:
        read = failed(kUnsupported);
        break;
    }
  }
  if (texts.empty()) return;
  AtspiTextRunHandle::TextRead& known = run.textRead();
  auto answer = [&known, texts] {
    if (!known.text) return;
    for (AttributeRead* read : texts) *read = AttributeRead{0, *known.text};
  };
  if (known.command == command_) return answer();
  known.command = command_;
  known.text.reset();
  // Only the run's own characters: no child object's place, whatever it holds.
  batch.call(run.application(), run.parentPath(), kText, "GetText",
             g_variant_new("(ii)", run.start(), run.end()), G_VARIANT_TYPE("(s)"),
             [&known, answer](GVariant* reply, const GError*) {
               if (reply == nullptr) return;
               const char* text = nullptr;
               g_variant_get(reply, "(&s)", &text);
               known.text = std::string(trimReaderWhiteSpace(text));
               answer();
             });
}

void AtspiAccessibilityServices::readLabelledTargets(CallBatch& batch,
                                                     const AtspiElementHandle& element,
                                                     AttributeRead& read) {
  batch.call(element.application(), element.path(), kAccessible, "GetRelationSet", nullptr,
             G_VARIANT_TYPE("(a(ua(so)))"), [this, &read](GVariant* reply, const GError*) {
               read = failed();
               if (reply == nullptr) return;
               GVariant* relations = onlyValue(reply);
               std::optional<std::vector<Element>> targets = handlesOf(relationTargetsIn(
                   relations, ATSPI_RELATION_LABEL_FOR, ATSPI_RELATION_DESCRIPTION_FOR));
               g_variant_unref(relations);
               if (targets) read = AttributeRead{0, std::move(*targets)};
             });
}

void AtspiAccessibilityServices::readAttributes(CallBatch& batch, const AtspiElementHandle& element,
                                                const AtspiElementHandle::Facts* facts,
                                                std::span<const AttributeRequest> requests,
                                                const std::vector<std::size_t>& indexes,
                                                std::vector<AttributeRead>& reads) {
  if (facts == nullptr) return;  // every read of the element stays failed
  const std::shared_ptr<AtspiApplication>& owner = element.application();
  const std::string& path = element.path();
  std::vector<AttributeRead*> titles;
  std::vector<AttributeRead*> descriptions;
  std::vector<AttributeRead*> childCounts;
  for (std::size_t index : indexes) {
    AttributeRead& read = reads[index];
    switch (answerFor(requests[index].attribute, *facts)) {
      case AttributeAnswer::role:
        read = AttributeRead{0, std::string(facts->axRole)};
        break;
      case AttributeAnswer::enabled:
        read = AttributeRead{0, hasState(facts->states, ATSPI_STATE_ENABLED)};
        break;
      case AttributeAnswer::ownSelectedState:
        batch.call(owner, path, kAccessible, "GetState", nullptr, G_VARIANT_TYPE("(au)"),
                   [&read](GVariant* reply, const GError*) {
                     if (reply == nullptr) return;
                     GVariant* words = onlyValue(reply);
                     std::optional<StateBits> states = stateBitsIn(words);
                     g_variant_unref(words);
                     if (states) read = AttributeRead{0, hasState(*states, ATSPI_STATE_SELECTED)};
                   });
        break;
      case AttributeAnswer::selectedFromStates:
        read =
            AttributeRead{0, facts->standsForTab || hasState(facts->states, ATSPI_STATE_SELECTED)};
        break;
      case AttributeAnswer::busy:
        read = AttributeRead{0, hasState(facts->states, ATSPI_STATE_BUSY)};
        break;
      case AttributeAnswer::unsupported:
        read = failed(kUnsupported);
        break;
      case AttributeAnswer::noChildren:
        read = AttributeRead{0, 0.0};
        break;
      case AttributeAnswer::labelledTargets:
        readLabelledTargets(batch, element, read);
        break;
      case AttributeAnswer::namedFromContent:
        // Unless the browser says so, the name may be computed from what the element holds:
        // it is taken as such, the element gone or its attributes unreadable too.
        read = AttributeRead{0, true};
        batch.call(owner, path, kAccessible, "GetAttributes", nullptr, G_VARIANT_TYPE("(a{ss})"),
                   [&read, webKit = owner->webKit](GVariant* reply, const GError*) {
                     if (reply == nullptr) return;
                     GVariant* attributes = onlyValue(reply);
                     std::optional<bool> explicitName = explicitNameIn(attributes);
                     std::optional<std::string> computedRole =
                         objectAttributeIn(attributes, "computed-role");
                     g_variant_unref(attributes);
                     // WebKit never says "explicit-name": its computed role tells instead.
                     if (webKit && computedRole) {
                       read = AttributeRead{0, isNamedFromContentRole(*computedRole)};
                     } else if (explicitName) {
                       read = AttributeRead{0, !*explicitName};
                     }
                   });
        break;
      case AttributeAnswer::title:
        titles.push_back(&read);
        break;
      case AttributeAnswer::description:
        descriptions.push_back(&read);
        break;
      case AttributeAnswer::childCount:
        childCounts.push_back(&read);
        break;
      case AttributeAnswer::staticText:
        batch.call(owner, path, "org.a11y.atspi.Text", "GetText", g_variant_new("(ii)", 0, -1),
                   G_VARIANT_TYPE("(s)"),
                   [&read](GVariant* reply, const GError*) { read = textRead(reply); });
        break;
      case AttributeAnswer::subrole: {
        std::string_view fixed = axSubrole(facts->role, "", "");
        AtspiRole role = facts->role;
        auto answer = [&read, role](const std::optional<SubroleAttributes>& attributes) {
          if (!attributes) return;
          std::string_view subrole = axSubrole(role, attributes->xmlRoles, attributes->tag);
          read = subrole.empty() ? failed(kUnsupported) : AttributeRead{0, std::string(subrole)};
        };
        const AtspiElementHandle::PropertiesRead& made = element.propertiesRead();
        if (!fixed.empty()) {
          read = AttributeRead{0, std::string(fixed)};
        } else if (made.command == command_ && made.properties && made.properties->attributes) {
          answer(made.properties->attributes);
        } else {
          batch.call(owner, path, kAccessible, "GetAttributes", nullptr, G_VARIANT_TYPE("(a{ss})"),
                     [answer](GVariant* reply, const GError*) {
                       if (reply == nullptr) return;
                       GVariant* attributes = onlyValue(reply);
                       answer(subroleAttributesIn(attributes));
                       g_variant_unref(attributes);
                     });
        }
        break;
      }
      case AttributeAnswer::children: {
        ChildrenDone answer = [&read](std::optional<std::vector<Element>> children) {
          if (children) read = AttributeRead{0, std::move(*children)};
        };
        if (owner->webKit) {
          readChildrenAndTextRuns(batch, element, [this, &batch, answer](auto children) {
            if (!children) return answer(std::nullopt);
            replaceAnonymousBoxes(batch, std::move(*children), answer);
          });
        } else if (owner->keepsTextInElements && facts->axRole != kStaticTextRole) {
          readChildrenAndTextRuns(batch, element, std::move(answer));
        } else {
          readChildren(batch, element, std::move(answer));
        }
        break;
      }
      case AttributeAnswer::documentUrl: {
        // Firefox keeps the address under "DocURL" and leaves "URI" empty.
        auto ask = [owner, path, &batch](const char* name, CallBatch::Done done) {
          batch.call(owner, path, "org.a11y.atspi.Document", "GetAttributeValue",
                     g_variant_new("(s)", name), G_VARIANT_TYPE("(s)"), std::move(done));
        };
        ask("URI", [&read, ask](GVariant* reply, const GError*) {
          read = textRead(reply);
          auto* text = std::get_if<std::string>(&read.value);
          if (read.result != 0 || text == nullptr || !text->empty()) return;
          ask("DocURL", [&read](GVariant* docReply, const GError*) { read = textRead(docReply); });
        });
        break;
      }
      case AttributeAnswer::linkUrl:
        batch.call(owner, path, "org.a11y.atspi.Hyperlink", "GetURI", g_variant_new("(i)", 0),
                   G_VARIANT_TYPE("(s)"),
                   [&read](GVariant* reply, const GError*) { read = textRead(reply); });
        break;
      case AttributeAnswer::activeFrame:
        findActiveFrame(batch, element, [&read](Element frame) {
          if (frame) read = AttributeRead{0, std::move(frame)};
        });
        break;
    }
  }
  if (titles.empty() && descriptions.empty()) {
    // The child count alone comes on its own, without the name.
    if (childCounts.empty()) return;
    callChildCount(batch, owner, path, [childCounts](std::optional<gint32> count) {
      if (!count) return;
      for (AttributeRead* read : childCounts) *read = AttributeRead{0, double(*count)};
    });
    return;
  }
  // The name, the description and the child count come in one call, and only for an
  // element whose title or description was asked for.
  readProperties(batch, element,
                 [titles, descriptions, childCounts](const AccessibleProperties* properties) {
                   if (properties == nullptr) return;
                   for (AttributeRead* read : titles) *read = AttributeRead{0, properties->name};
                   for (AttributeRead* read : descriptions) {
                     *read = AttributeRead{0, properties->description};
                   }
                   if (!properties->childCount) return;
                   for (AttributeRead* read : childCounts) {
                     *read = AttributeRead{0, double(*properties->childCount)};
                   }
                 });
}

std::vector<AttributeRead> AtspiAccessibilityServices::copyAttributeValues(
    std::span<const AttributeRequest> requests) {
  std::vector<AttributeRead> reads(requests.size(), failed());
  // The requests by element, in the order of their first request.
  std::vector<const AtspiElementHandle*> elements;
  std::unordered_map<const AtspiElementHandle*, std::vector<std::size_t>> byElement;
  std::vector<const AtspiTextRunHandle*> runs;
  std::unordered_map<const AtspiTextRunHandle*, std::vector<std::size_t>> byRun;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (const AtspiElementHandle* handle = atspiHandle(*requests[i].element)) {
      std::vector<std::size_t>& indexes = byElement[handle];
      if (indexes.empty()) elements.push_back(handle);
      indexes.push_back(i);
    } else if (const AtspiTextRunHandle* run = runHandle(*requests[i].element)) {
      std::vector<std::size_t>& indexes = byRun[run];
      if (indexes.empty()) runs.push_back(run);
      indexes.push_back(i);
    }
  }
  if (elements.empty() && runs.empty()) return reads;
  childrenLeft_ = kMostChildren;
  for (const AtspiElementHandle* element : elements) {
    meet(*element->application(), element->path(), false);
  }
  CallBatch batch = newBatch();
  for (const AtspiTextRunHandle* run : runs) readRun(batch, *run, requests, byRun.at(run), reads);
  for (const AtspiElementHandle* element : elements) {
    const std::vector<std::size_t>& indexes = byElement.at(element);
    withFacts(batch, *element,
              [this, &batch, element, requests, &indexes,
               &reads](const AtspiElementHandle::Facts* facts) {
                readAttributes(batch, *element, facts, requests, indexes, reads);
              });
  }
  batch.run();
  return reads;
}

std::vector<std::optional<std::vector<Element>>> AtspiAccessibilityServices::descendantsInPreOrder(
    std::span<const Element> elements) {
  std::vector<std::optional<std::vector<Element>>> lists(elements.size());
  for (const Element& element : elements) {
    if (const AtspiElementHandle* handle = atspiHandle(element)) {
      meet(*handle->application(), handle->path(), false);
    }
  }
  CallBatch batch = newBatch();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const AtspiElementHandle* handle = atspiHandle(elements[i]);
    // Text runs are children of the bridge's making, which no list of Firefox's or WebKit's
    // holds: Firefox's list serves only the shared rules below. WebKit's page is read
    // object by object, as its translation needs each object's own role.
    if (handle == nullptr || handle->application()->refused || handle->application()->webKit) {
      continue;
    }
    // A rule every object meets, in the tree's own order, through all levels, at most
    // kMaxDescendants of them.
    GVariant* arguments = g_variant_new_parsed(
        "(([0, 0], 1, @a{ss} {}, 1, @ai [], 1, @as [], 1, false), uint32 1, %i, true)",
        kMaxDescendants);
    batch.callForMessage(
        handle->application(), handle->path(), kCollection, "GetMatches", arguments, "a(so)",
        [this, &batch, &lists, i, owner = handle->application(), path = handle->path()](
            DBusMessage* reply, const GError*) {
          if (reply == nullptr) return;
          std::optional<std::vector<ObjectReference>> references = referencesOf(reply);
          // A list cut off at the bound says nothing of where the last ones end.
          if (!references || references->size() >= kMaxDescendants) return;
          // Text runs are children of the bridge's making, which no list of the
          // application's holds: its list serves only the shared rules.
          if (!owner->keepsTextInElements) lists[i] = handlesOf(references);
          if (references->size() >= kFewestObjectsForRules &&
              references->size() <= kMostObjectsForRules) {
            readPageFacts(batch, owner, path, std::move(*references));
          }
        });
  }
  batch.run();
  return lists;
}

void AtspiAccessibilityServices::readPageFacts(CallBatch& batch,
                                               const std::shared_ptr<AtspiApplication>& owner,
                                               const std::string& path,
                                               std::vector<ObjectReference> preOrder) {
  auto facts = std::make_shared<PageFacts>(owner.get(), std::move(preOrder));
  auto whole = std::make_shared<bool>(true);
  // The facts are kept only when every rule has answered: else each object is asked.
  auto done = joinAfter(PageFacts::kRules, [this, facts, whole] {
    if (!*whole) return;
    if (pageFactsCommand_ != command_) pageFacts_.clear();
    pageFactsCommand_ = command_;
    pageFacts_.push_back(facts);
  });
  for (std::size_t rule = 0; rule < PageFacts::kRules; ++rule) {
    batch.callForMessage(owner, path, kCollection, "GetMatches",
                         PageFacts::ruleArguments(rule, kMaxDescendants), "a(so)",
                         [facts, whole, done, rule](DBusMessage* reply, const GError*) {
                           if (reply == nullptr) {
                             *whole = false;
                           } else {
                             facts->take(rule, reply);
                           }
                           (*done)();
                         });
  }
}

void AtspiAccessibilityServices::takePageFacts(const AtspiElementHandle& element) {
  if (pageFactsCommand_ != command_) return;
  for (const std::shared_ptr<const PageFacts>& facts : pageFacts_) {
    if (facts->application() != element.application().get()) continue;
    std::optional<PageFacts::Facts> known = facts->factsOf(element.path());
    if (!known) continue;
    AtspiElementHandle::FactsRead& read = element.factsRead();
    read.command = command_;
    read.readable = !hasState(known->states, ATSPI_STATE_DEFUNCT);
    read.facts = {known->role, known->states, axRole(known->role, known->states), false};
    return;
  }
}

AttributeRead AtspiAccessibilityServices::copyAttributeValue(const Element& element,
                                                             Attribute attribute) {
  AttributeRequest request{&element, attribute};
  return copyAttributeValues(std::span<const AttributeRequest>(&request, 1)).front();
}

int AtspiAccessibilityServices::press(const Element& element) {
  const AtspiElementHandle* handle = atspiHandle(element);
  if (handle == nullptr) return kUnsupported;
  if (readsCutOff() != ReadsCutOff::none || handle->application()->refused) return kFailed;
  bool done = false;
  CallBatch batch = newBatch();
  batch.call(handle->application(), handle->path(), "org.a11y.atspi.Action", "DoAction",
             g_variant_new("(i)", 0), G_VARIANT_TYPE("(b)"),
             [&done](GVariant* reply, const GError*) {
               gboolean delivered = FALSE;
               if (reply != nullptr) g_variant_get(reply, "(b)", &delivered);
               done = delivered;
             });
  batch.run();
  return done ? 0 : kFailed;
}

bool AtspiAccessibilityServices::equal(const Element& a, const Element& b) {
  const AtspiTextRunHandle* firstRun = runHandle(a);
  const AtspiTextRunHandle* secondRun = runHandle(b);
  if (firstRun != nullptr || secondRun != nullptr) {
    return firstRun != nullptr && secondRun != nullptr &&
           firstRun->busName() == secondRun->busName() &&
           firstRun->parentPath() == secondRun->parentPath() &&
           firstRun->start() == secondRun->start();
  }
  const AtspiElementHandle* first = atspiHandle(a);
  const AtspiElementHandle* second = atspiHandle(b);
  if (first == nullptr || second == nullptr) return false;
  return first->busName() == second->busName() && first->path() == second->path();
}

std::size_t AtspiAccessibilityServices::hash(const Element& element) {
  auto combine = [](std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2));
  };
  if (const AtspiTextRunHandle* run = runHandle(element)) {
    std::size_t parent = combine(std::hash<std::string>{}(run->busName()),
                                 std::hash<std::string>{}(run->parentPath()));
    return combine(parent, std::hash<int>{}(run->start()));
  }
  const AtspiElementHandle* handle = atspiHandle(element);
  if (handle == nullptr) return 0;
  return combine(std::hash<std::string>{}(handle->busName()),
                 std::hash<std::string>{}(handle->path()));
}

}  // namespace dashbridge
