#ifndef DASHBRIDGE_PLATFORM_ATSPI_DBUS_LINK_H_
#define DASHBRIDGE_PLATFORM_ATSPI_DBUS_LINK_H_

#include <dbus/dbus.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace dashbridge {

/// One private libdbus connection, driven by hand on the main thread: nothing is
/// dispatched, and the owner reads what comes in with dbus_connection_pop_message.
class DBusLink {
 public:
  using Clock = std::chrono::steady_clock;

  /// A new connection to the D-Bus address `address` (a single "unix:" one only:
  /// accessibility runs on this machine), authenticated, and registered with the bus
  /// when `messageBus`; null when it is not up within `timeoutMilliseconds`.
  static std::shared_ptr<DBusLink> connect(const std::string& address, bool messageBus,
                                           int timeoutMilliseconds);
  ~DBusLink();
  DBusLink(const DBusLink&) = delete;
  DBusLink& operator=(const DBusLink&) = delete;

  DBusConnection* connection() const { return connection_; }
  /// The connection's socket.
  int socket() const;
  bool connected() const { return dbus_connection_get_is_connected(connection_); }
  /// Writes what is queued and reads what has come in, without waiting; a peer that has
  /// gone is noticed here.
  void exchange() const;
  /// What poll() waits for on the socket: input, and room for output still queued.
  pollfd pollEntry() const;

 private:
  explicit DBusLink(DBusConnection* connection) : connection_(connection) {}
  /// Exchanges and waits on the socket until `ready` says so (true), the connection
  /// closes or `deadline` passes (false).
  template <typename Ready>
  bool exchangeUntil(Clock::time_point deadline, Ready ready);
  /// Says Hello to the bus and waits for its answer.
  bool registerWithBus(Clock::time_point deadline);

  DBusConnection* connection_;
};

/// Whether `message` comes from the bus daemon itself: the daemon sets every sender, and
/// no one else can send under its name.
bool sentByBusDaemon(DBusMessage* message);

/// Waits until one of `entries` is ready, or until `deadline`.
void waitForSockets(std::vector<pollfd>& entries, DBusLink::Clock::time_point deadline);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_DBUS_LINK_H_
