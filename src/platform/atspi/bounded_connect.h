#ifndef DASHBRIDGE_PLATFORM_ATSPI_BOUNDED_CONNECT_H_
#define DASHBRIDGE_PLATFORM_ATSPI_BOUNDED_CONNECT_H_

#include <gio/gio.h>

#include <string>

namespace dashbridge {

/// A new connection to the D-Bus address `address` (a "unix:" one only: accessibility
/// runs on this machine), authenticated as a client, registered with the bus when
/// `messageBus`, waiting on `context` at most `timeoutMilliseconds`; null when it is not
/// up by then. The caller unrefs it.
GDBusConnection* connectBounded(GMainContext* context, const std::string& address, bool messageBus,
                                int timeoutMilliseconds);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_BOUNDED_CONNECT_H_
