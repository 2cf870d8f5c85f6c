#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/atspi/atspi_replies.h"
#include "platform/atspi/dbus_link.h"

namespace dashbridge {

/// One application on the accessibility bus, known by its bus name, and the connection
/// its objects are read over: its own direct one where it offers that, else the bus.
struct AtspiApplication {
  /// Reached over `bus` (null: not at all) until connectDirectly moves it.
  AtspiApplication(std::string name, std::shared_ptr<DBusLink> bus)
      : busName(std::move(name)), connection(std::move(bus)) {}
  AtspiApplication(const AtspiApplication&) = delete;
  AtspiApplication& operator=(const AtspiApplication&) = delete;

  /// Calls over a direct connection carry no destination.
  const char* destination() const { return direct ? nullptr : busName.c_str(); }

  std::string busName;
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
  std::uint64_t stalledCommand = 0;  // the last command in which a call of it timed out

  /// Its own cache (GetItems) as read in command `itemsCommand`: the objects by path, and
  /// the paths of the children of each object whose children are all there.
  std::uint64_t itemsCommand = 0;
  std::unordered_map<std::string, CacheItem> items;
  std::unordered_map<std::string, std::vector<std::string>> childrenOf;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_
