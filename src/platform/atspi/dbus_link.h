#ifndef DASHBRIDGE_PLATFORM_ATSPI_DBUS_LINK_H_
#define DASHBRIDGE_PLATFORM_ATSPI_DBUS_LINK_H_

#include <dbus/dbus.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace dashbridge {

/// One private D-Bus connection, driven by hand on the main thread. libdbus opens it and
/// makes the handshake (and the bus's Hello); from then on the link writes and reads the
/// socket itself, libdbus only making messages into bytes and bytes into messages: many
/// calls go out in one write and many replies come in with one read, where libdbus's own
/// transport would make a system call for each message and read at most 2 KB at a time.
/// libdbus is never again asked to read or write that connection.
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

  /// Queues `message` under the link's next serial, given in `serial`; false when the
  /// link is closed or libdbus cannot make it into bytes.
  bool send(DBusMessage* message, dbus_uint32_t& serial);
  /// The next whole message that has come in, also after the link has closed, or null;
  /// the caller unrefs it.
  DBusMessage* pop();
  bool connected() const { return open_; }
  /// The connection's socket.
  int socket() const;
  /// Writes what is queued and reads what has come in, without waiting; a peer that has
  /// gone, or that sent what is not a message, is noticed here and the link closes.
  void exchange();
  /// What poll() waits for on the socket: input, and room for output still queued.
  pollfd pollEntry() const;

 private:
  explicit DBusLink(DBusConnection* connection) : connection_(connection) {}
  /// Drives libdbus's own exchange on the socket until `ready` says so (true), the
  /// connection closes or `deadline` passes (false): for the handshake and Hello only.
  template <typename Ready>
  bool handshakeUntil(Clock::time_point deadline, Ready ready);
  /// Says Hello to the bus and waits for its answer.
  bool registerWithBus(Clock::time_point deadline);
  /// Takes the socket over from libdbus, whose part ends with the handshake.
  bool takeOver();
  void write();
  void read();
  /// Ends the link; the whole messages read before are still taken.
  void close();
  /// Ends the link on bytes that are no message, dropping all that was read.
  void dropStream();

  DBusConnection* connection_;
  int socket_ = -1;
  bool open_ = false;
  dbus_uint32_t lastSerial_ = 0;
  std::string output_;  // bytes queued, from `written_` on still to write
  std::size_t written_ = 0;
  std::string input_;  // bytes read, from `taken_` on not yet made into messages
  std::size_t taken_ = 0;
};

/// Whether `message` comes from the bus daemon itself: the daemon sets every sender, and
/// no one else can send under its name.
bool sentByBusDaemon(DBusMessage* message);

/// Waits until one of `entries` is ready, or until `deadline`.
void waitForSockets(std::vector<pollfd>& entries, DBusLink::Clock::time_point deadline);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_DBUS_LINK_H_
