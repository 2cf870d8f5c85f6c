#include "platform/atspi/atspi_accessibility.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/atspi/dbus_calls.h"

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

const AtspiElementHandle* atspiHandle(const Element& element) {
  return dynamic_cast<const AtspiElementHandle*>(element.get());
}

// A handle for `accessible`, whose reference it takes over; null for null.
Element handleOf(AtspiAccessible* accessible) {
  if (accessible == nullptr) return nullptr;
  return std::make_shared<AtspiElementHandle>(accessible);
}

AttributeRead failed(int result = kFailed) { return AttributeRead{result, std::monostate{}}; }

// The `count` children of `accessible` in one call, through its collection interface: the
// matches of a rule that every element meets, without descending. The application gives
// them in child order, as the calls by index would; none when the call fails or gives
// another number of children.
std::optional<std::vector<Element>> childrenInOneCall(AtspiAccessible* accessible,
                                                      gint count) {
  static AtspiMatchRule* const everyElement = [] {
    AtspiStateSet* noStates = atspi_state_set_new(nullptr);
    AtspiMatchRule* rule = atspi_match_rule_new(
        noStates, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE);
    g_object_unref(noStates);
    return rule;
  }();
  GError* error = nullptr;
  GArray* matches = atspi_collection_get_matches(ATSPI_COLLECTION(accessible), everyElement,
                                                 ATSPI_Collection_SORT_ORDER_CANONICAL, 0,
                                                 FALSE, &error);
  g_clear_error(&error);
  if (matches == nullptr) return std::nullopt;
  std::vector<Element> children;
  children.reserve(matches->len);
  for (guint i = 0; i < matches->len; ++i) {
    children.push_back(handleOf(g_array_index(matches, AtspiAccessible*, i)));
  }
  g_array_free(matches, TRUE);
  bool whole = static_cast<gint>(children.size()) == count &&
               std::all_of(children.begin(), children.end(), [](const Element& e) { return e; });
  if (!whole) return std::nullopt;
  return children;
}

// Takes over `text`, a string libatspi allocated: a read of it, failed when null.
AttributeRead textRead(gchar* text) {
  if (text == nullptr) return failed();
  AttributeRead read{0, std::string(text)};
  g_free(text);
  return read;
}

// Every read below goes through one of these, so no error of the interface is kept,
// printed or thrown.
class ErrorSink {
 public:
  ErrorSink() = default;
  ErrorSink(const ErrorSink&) = delete;
  ErrorSink& operator=(const ErrorSink&) = delete;
  ~ErrorSink() { g_clear_error(&error_); }

  /// Where the next call reports its error; forgets the previous one.
  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  /// True when the last call reported an error.
  bool failed() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

}  // namespace

bool AtspiAccessibilityServices::isProcessTrusted() {
  std::optional<std::string> address = textCall(kAccessibilityBus, "GetAddress");
  if (!address || address->empty()) return false;
  return booleanProperty(kAccessibilityStatus, "IsEnabled").value_or(false);
}

void AtspiAccessibilityServices::promptForTrust() {
  setBooleanProperty(kAccessibilityStatus, "IsEnabled", true);
}

bool AtspiAccessibilityServices::connect() {
  if (!connected_) connected_ = atspi_init() >= 0;
  return connected_;
}

Element AtspiAccessibilityServices::createApplication(int processIdentifier) {
  if (!connect()) return nullptr;
  AtspiAccessible* desktop = atspi_get_desktop(0);
  if (desktop == nullptr) return nullptr;
  ErrorSink error;
  Element found;
  gint count = atspi_accessible_get_child_count(desktop, error.out());
  for (gint i = 0; i < count && !found; ++i) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, error.out());
    if (application == nullptr) continue;
    guint process = atspi_accessible_get_process_id(application, error.out());
    if (!error.failed() && static_cast<int>(process) == processIdentifier) {
      found = handleOf(application);
    } else {
      g_object_unref(application);
    }
  }
  g_object_unref(desktop);
  return found;
}

void AtspiAccessibilityServices::setMessagingTimeout(const Element&, double seconds) {
  int milliseconds = static_cast<int>(seconds * 1000);
  atspi_set_timeout(milliseconds, milliseconds);
  timeoutMilliseconds_ = milliseconds;
}

const AtspiElementHandle::Facts* AtspiAccessibilityServices::facts(
    const AtspiElementHandle& element) {
  AtspiElementHandle::FactsRead& read = element.factsRead();
  if (read.command != command_) {
    read.command = command_;
    // libatspi keeps what it read, updated by the events it dispatches during later calls;
    // the first read of a command asks the application again.
    atspi_accessible_clear_cache(element.get());
    // Both calls at once where the application has a connection of its own; libatspi's
    // one after the other otherwise.
    if (std::optional<RoleAndStates> both =
            readRoleAndStates(element.get(), timeoutMilliseconds_)) {
      StateBits bits = both->states;
      read.readable = bits != 0 && !hasState(bits, ATSPI_STATE_DEFUNCT);
      read.facts = {both->role, bits, axRole(both->role, bits)};
      return read.readable ? &read.facts : nullptr;
    }
    ErrorSink error;
    AtspiRole role = atspi_accessible_get_role(element.get(), error.out());
    read.readable = !error.failed();
    if (read.readable) {
      AtspiStateSet* states = atspi_accessible_get_state_set(element.get());
      StateBits bits = states != nullptr ? static_cast<StateBits>(states->states) : 0;
      if (states != nullptr) g_object_unref(states);
      // A call that fails gives the empty set or the defunct state, never an error.
      read.readable = bits != 0 && !hasState(bits, ATSPI_STATE_DEFUNCT);
      read.facts = {role, bits, axRole(role, bits)};
    }
  }
  return read.readable ? &read.facts : nullptr;
}

const AccessibleProperties* AtspiAccessibilityServices::properties(
    const AtspiElementHandle& element) {
  AtspiElementHandle::PropertiesRead& read = element.propertiesRead();
  if (read.command != command_) {
    read.command = command_;
    read.properties = readAccessibleProperties(element.get(), timeoutMilliseconds_);
  }
  return read.properties ? &*read.properties : nullptr;
}

Element AtspiAccessibilityServices::activeFrame(const AtspiElementHandle& application) {
  ErrorSink error;
  gint count = atspi_accessible_get_child_count(application.get(), error.out());
  Element active;
  int actives = 0;
  for (gint i = 0; i < count; ++i) {
    Element frame = handleOf(atspi_accessible_get_child_at_index(application.get(), i, error.out()));
    if (!frame) continue;
    const AtspiElementHandle::Facts* frameFacts = facts(*atspiHandle(frame));
    if (frameFacts != nullptr && hasState(frameFacts->states, ATSPI_STATE_ACTIVE)) {
      ++actives;
      active = frame;
    }
  }
  return actives == 1 ? active : nullptr;
}

std::optional<int> AtspiAccessibilityServices::activeApplicationProcess() {
  if (!connect()) return std::nullopt;
  AtspiAccessible* desktop = atspi_get_desktop(0);
  if (desktop == nullptr) return std::nullopt;
  ErrorSink error;
  std::vector<int> processes;
  gint count = atspi_accessible_get_child_count(desktop, error.out());
  for (gint i = 0; i < count; ++i) {
    Element application = handleOf(atspi_accessible_get_child_at_index(desktop, i, error.out()));
    if (!application) continue;
    const AtspiElementHandle& handle = *atspiHandle(application);
    if (!activeFrame(handle)) continue;
    guint process = atspi_accessible_get_process_id(handle.get(), error.out());
    if (!error.failed()) processes.push_back(static_cast<int>(process));
  }
  g_object_unref(desktop);
  if (processes.size() != 1) return std::nullopt;
  return processes.front();
}

AttributeRead AtspiAccessibilityServices::copyAttributeValue(const Element& element,
                                                             std::string_view attribute) {
  const AtspiElementHandle* handle = atspiHandle(element);
  if (handle == nullptr) return failed();
  const AtspiElementHandle::Facts* known = facts(*handle);
  if (known == nullptr) return failed();
  AtspiAccessible* accessible = handle->get();
  ErrorSink error;

  if (attribute == "AXRole") return AttributeRead{0, std::string(known->axRole)};
  if (attribute == "AXEnabled") return AttributeRead{0, hasState(known->states, ATSPI_STATE_ENABLED)};
  if (attribute == "AXSelected") {
    return AttributeRead{0, hasState(known->states, ATSPI_STATE_SELECTED)};
  }
  if (attribute == "AXElementBusy") {
    return AttributeRead{0, hasState(known->states, ATSPI_STATE_BUSY)};
  }
  // Nothing else of a text field is read: not its name, not its text, not its children.
  if (isTextEntry(known->axRole)) return failed(kUnsupported);

  // Every round trip counts on a page of thousands of nodes: the name, description,
  // attributes and child count come in one call, the first time one of them is asked for.
  if (attribute == "AXTitle") {
    if (const AccessibleProperties* batch = properties(*handle)) {
      return AttributeRead{0, batch->name};
    }
    return textRead(atspi_accessible_get_name(accessible, error.out()));
  }
  if (attribute == "AXDescription") {
    if (const AccessibleProperties* batch = properties(*handle)) {
      return AttributeRead{0, batch->description};
    }
    return textRead(atspi_accessible_get_description(accessible, error.out()));
  }
  if (attribute == "AXValue") {
    if (known->axRole != "AXStaticText") return failed(kUnsupported);
    return textRead(atspi_text_get_text(ATSPI_TEXT(accessible), 0, -1, error.out()));
  }
  if (attribute == "AXSubrole") {
    std::string_view subrole = axSubrole(known->role, "");
    if (subrole.empty()) {
      if (const AccessibleProperties* batch = properties(*handle)) {
        subrole = axSubrole(known->role, batch->xmlRoles);
      } else {
        GHashTable* attributes = atspi_accessible_get_attributes(accessible, error.out());
        if (attributes == nullptr) return failed();
        auto* xmlRoles = static_cast<const char*>(g_hash_table_lookup(attributes, "xml-roles"));
        subrole = axSubrole(known->role, xmlRoles != nullptr ? xmlRoles : "");
        g_hash_table_unref(attributes);
      }
    }
    if (subrole.empty()) return failed(kUnsupported);
    return AttributeRead{0, std::string(subrole)};
  }
  if (attribute == "AXChildren") {
    const AccessibleProperties* batch = properties(*handle);
    gint count = batch != nullptr ? batch->childCount
                                  : atspi_accessible_get_child_count(accessible, error.out());
    if (error.failed()) return failed();
    // One call instead of one per child, where the element offers it.
    if (count > 1) {
      if (std::optional<std::vector<Element>> all = childrenInOneCall(accessible, count)) {
        return AttributeRead{0, std::move(*all)};
      }
    }
    std::vector<Element> children;
    children.reserve(count > 0 ? count : 0);
    for (gint i = 0; i < count; ++i) {
      Element child = handleOf(atspi_accessible_get_child_at_index(accessible, i, error.out()));
      if (!child) return failed();
      children.push_back(std::move(child));
    }
    return AttributeRead{0, std::move(children)};
  }
  if (attribute == "AXURL") {
    if (known->axRole == "AXWebArea") {
      char uri[] = "URI";  // the declaration asks for a mutable name
      return textRead(
          atspi_document_get_document_attribute_value(ATSPI_DOCUMENT(accessible), uri, error.out()));
    }
    if (known->axRole != "AXLink") return failed(kUnsupported);
    AtspiHyperlink* link = atspi_accessible_get_hyperlink(accessible);
    if (link == nullptr) return failed();
    AttributeRead read = textRead(atspi_hyperlink_get_uri(link, 0, error.out()));
    g_object_unref(link);
    return read;
  }
  if (attribute == "AXFocusedWindow") {
    if (known->axRole != "AXApplication") return failed(kUnsupported);
    Element frame = activeFrame(*handle);
    if (!frame) return failed();
    return AttributeRead{0, std::move(frame)};
  }
  return failed(kUnsupported);
}

int AtspiAccessibilityServices::performAction(const Element& element,
                                              std::string_view action) {
  const AtspiElementHandle* handle = atspiHandle(element);
  if (handle == nullptr || action != "AXPress") return kUnsupported;
  ErrorSink error;
  gboolean done = atspi_action_do_action(ATSPI_ACTION(handle->get()), 0, error.out());
  return done && !error.failed() ? 0 : kFailed;
}

std::vector<AttributeRead> AtspiAccessibilityServices::copyAttributeValues(
    std::span<const AttributeRequest> requests) {
  std::vector<AttributeRead> reads;
  reads.reserve(requests.size());
  for (const AttributeRequest& request : requests) {
    reads.push_back(copyAttributeValue(*request.element, request.attribute));
  }
  return reads;
}

bool AtspiAccessibilityServices::equal(const Element& a, const Element& b) {
  const AtspiElementHandle* first = atspiHandle(a);
  const AtspiElementHandle* second = atspiHandle(b);
  if (first == nullptr || second == nullptr) return false;
  return first->busName() == second->busName() && first->path() == second->path() &&
         !first->busName().empty();
}

std::size_t AtspiAccessibilityServices::hash(const Element& element) {
  const AtspiElementHandle* handle = atspiHandle(element);
  if (handle == nullptr) return 0;
  return std::hash<std::string_view>{}(handle->busName()) * 31 +
         std::hash<std::string_view>{}(handle->path());
}

}  // namespace dashbridge
