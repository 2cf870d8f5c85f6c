#ifndef DASHBRIDGE_PLATFORM_ATSPI_DBUS_CALLS_H_
#define DASHBRIDGE_PLATFORM_ATSPI_DBUS_CALLS_H_

#include <gio/gio.h>

#include <optional>
#include <string>

namespace dashbridge {

// Small synchronous D-Bus calls on the session or system bus. Each gives up after two
// seconds and never starts a service that is not running; every error reads as none.

/// Where a call goes: bus, service name, object path and interface.
struct DBusObject {
  GBusType bus;
  const char* service;
  const char* path;
  const char* interface;
};

/// GIO's shared connection to the session or system bus, or null when it is not made
/// within two seconds. The first call starts connecting; a connection once made is kept
/// for the life of the process (the caller does not unref it). An attempt that has not
/// finished in time goes on in the background, and later calls wait no more for it: a bus
/// that accepts connections but never answers costs two seconds once, not on every call.
/// A failed attempt is made again on the next call.
GDBusConnection* connectedBus(GBusType bus);

/// The boolean property `property` of `object`, or none.
std::optional<bool> booleanProperty(const DBusObject& object, const char* property);

/// Sets the boolean property `property` of `object`; false when the call failed.
bool setBooleanProperty(const DBusObject& object, const char* property, bool value);

/// The boolean result of calling `method` of `object` without arguments, or none.
std::optional<bool> booleanCall(const DBusObject& object, const char* method);

/// The text result of calling `method` of `object` without arguments, or none.
std::optional<std::string> textCall(const DBusObject& object, const char* method);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_DBUS_CALLS_H_
