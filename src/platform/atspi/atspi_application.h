#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/atspi/dbus_link.h"

namespace dashbridge {

/// One application on the accessibility bus, known by its bus name, and the connection
/// its objects are read over: its own direct one where it offers that, else the bus.
struct AtspiApplication {
  /// Reached over `bus` (null: not at all) until `meet` moves it to a direct connection.
  AtspiApplication(std::string name, std::shared_ptr<DBusLink> bus)
      : busName(std::move(name)), connection(std::move(bus)) {
    if (busName.starts_with(':') || busName == DBUS_SERVICE_DBUS) owner = busName;
  }
  AtspiApplication(const AtspiApplication&) = delete;
  AtspiApplication& operator=(const AtspiApplication&) = delete;

  /// Calls over a direct connection carry no destination; on the bus they go to the owner.
  const char* destination() const { return direct ? nullptr : owner.c_str(); }
  /// Whether `message`, a reply that came on the connection a call went out on, is the
  /// application's: on the bus only its owner's reply is, the bus daemon setting every
  /// sender; a direct connection has no one else on it.
  bool sentBy(DBusMessage* message) const {
    const char* sender = dbus_message_get_sender(message);
    return direct || (sender != nullptr && owner == sender);
  }

  std::string busName;
  /// The unique name of the connection that owns `busName` on the bus, where calls go and
  /// replies are taken from (the bus daemon's own name for the daemon); empty while a
  /// well-known name's owner is not known, and no call is made.
  std::string owner;
  std::shared_ptr<DBusLink> connection;  // null when the bus was out of reach
  bool direct = false;
  bool directTried = false;
  bool lacksGetChildren = false;  // its objects answer GetChildren with "unknown method"
  /// It keeps an element's text in the element's own Text interface, a U+FFFC for each
  /// child object, and has no text children (Gecko, Firefox's engine, by its toolkit name).
  bool keepsTextInElements = false;
  /// It is WebKit's web process (its root's "toolkit" attribute "WebKitGTK"), which keeps
  /// text in elements too, but whose container's text also holds a copy of its block
  /// children's text at no child's place, and which gives boxes of no element an object.
  bool webKit = false;
  /// Its child lists may hold fewer children than its child count says (GTK's: a web
  /// view lists none of the page it shows), so an empty list is checked against the count.
  bool listsMayFallShort = false;
  /// It is no application of the desktop and its process is not part of the browser's:
  /// nothing of it is read or pressed.
  bool refused = false;
  /// It is no application of the desktop, but its process is part of the browser's and
  /// shows the browser's page (WebKit's web process): it answers for the browser.
  bool showsBrowsersPage = false;
  /// The last command in which it stopped answering: a call of it timed out, its
  /// connection closed or was gone, the bus daemon said it was not there, or the command's
  /// deadline passed. Its other calls of that command fail at once.
  std::uint64_t unansweredCommand = 0;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_
