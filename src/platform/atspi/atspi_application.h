#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/atspi/atspi_replies.h"

namespace dashbridge {

/// One application on the accessibility bus, known by its bus name, and the connection
/// its objects are read over: its own direct one where it offers that, else the bus.
struct AtspiApplication {
  /// Reached over `bus` (null: not at all) until connectDirectly moves it.
  AtspiApplication(std::string name, GDBusConnection* bus)
      : busName(std::move(name)),
        connection(bus != nullptr ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr) {}
  ~AtspiApplication() {
    if (connection != nullptr) g_object_unref(connection);
  }
  AtspiApplication(const AtspiApplication&) = delete;
  AtspiApplication& operator=(const AtspiApplication&) = delete;

  /// Calls over a direct connection carry no destination.
  const char* destination() const { return direct ? nullptr : busName.c_str(); }

  std::string busName;
  GDBusConnection* connection;  // owned; null when the bus was out of reach
  bool direct = false;
  bool directTried = false;
  bool lacksGetChildren = false;  // its objects answer GetChildren with "unknown method"
  std::uint64_t stalledCommand = 0;  // the last command in which a call of it timed out

  /// Its own cache (GetItems) as read in command `itemsCommand`: the objects by path, and
  /// the paths of the children of each object whose children are all there.
  std::uint64_t itemsCommand = 0;
  std::unordered_map<std::string, CacheItem> items;
  std::unordered_map<std::string, std::vector<std::string>> childrenOf;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_APPLICATION_H_
