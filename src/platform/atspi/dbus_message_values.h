#ifndef DASHBRIDGE_PLATFORM_ATSPI_DBUS_MESSAGE_VALUES_H_
#define DASHBRIDGE_PLATFORM_ATSPI_DBUS_MESSAGE_VALUES_H_

#include <dbus/dbus.h>
#include <glib.h>

namespace dashbridge {

// GVariant values into and out of libdbus messages. Nothing is handed to libdbus or GLib
// that either would reject: both end the process, or log, on a value that breaks their
// rules, so every value is checked first and one that fails makes the whole conversion
// fail.

/// Appends the members of the tuple `arguments` to `message`; false when one cannot be
/// sent (a file descriptor, a maybe, an empty tuple, text libdbus would refuse).
bool appendArguments(DBusMessage* message, GVariant* arguments);

/// The body of `message` as a tuple (the empty tuple for none), owned by the caller; null
/// when a value in it cannot be read (a file descriptor, or text GLib would refuse).
GVariant* bodyOf(DBusMessage* message);

/// The error that the error reply `message` carries, as GDBus would make it: its D-Bus
/// name stays readable with g_dbus_error_get_remote_error. The caller frees it.
GError* errorOf(DBusMessage* message);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_DBUS_MESSAGE_VALUES_H_
