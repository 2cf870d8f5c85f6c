#include "platform/atspi/dbus_link.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace dashbridge {
namespace {

// The longest message taken: a few times the longest reply the binding asks for (the
// list of a page's descendants, about 2 MB at its bound), so that a peer's word does not
// decide the memory a reply costs. A longer one ends the connection.
constexpr long kMaxMessageBytes = 16 * 1024 * 1024;

// One address of the "unix" transport: never a list, which libdbus would try in turn
// and which may name other transports.
bool isSingleUnixAddress(const std::string& address) {
  DBusAddressEntry** entries = nullptr;
  int count = 0;
  if (!dbus_parse_address(address.c_str(), &entries, &count, nullptr)) return false;
  bool unix = count == 1 && std::strcmp(dbus_address_entry_get_method(entries[0]), "unix") == 0;
  dbus_address_entries_free(entries);
  return unix;
}

// Opens a private connection to `address` on a thread of its own, waited for until
// `deadline`: libdbus connects the socket without a limit, and a listener whose queue of
// connections not yet accepted is full holds it until one is taken, which may be never.
// A connection opened after the deadline is closed by that thread.
DBusConnection* openBefore(const std::string& address, DBusLink::Clock::time_point deadline) {
  struct Opening {
    std::mutex mutex;
    std::condition_variable opened;
    bool finished = false;
    bool abandoned = false;
    DBusConnection* connection = nullptr;
  };
  auto opening = std::make_shared<Opening>();
  std::thread([opening, address] {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    std::lock_guard<std::mutex> lock(opening->mutex);
    if (opening->abandoned) {
      if (connection != nullptr) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
      }
      return;
    }
    opening->connection = connection;
    opening->finished = true;
    opening->opened.notify_one();
  }).detach();
  std::unique_lock<std::mutex> lock(opening->mutex);
  if (!opening->opened.wait_until(lock, deadline, [&opening] { return opening->finished; })) {
    opening->abandoned = true;
    return nullptr;
  }
  return opening->connection;
}

}  // namespace

std::shared_ptr<DBusLink> DBusLink::connect(const std::string& address, bool messageBus,
                                            int timeoutMilliseconds) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  if (!isSingleUnixAddress(address)) return nullptr;
  // libdbus sends with MSG_NOSIGNAL; the process's own SIGPIPE handling stays its own.
  dbus_connection_set_change_sigpipe(FALSE);
  DBusConnection* connection = openBefore(address, deadline);
  if (connection == nullptr) return nullptr;
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  dbus_connection_set_max_message_size(connection, kMaxMessageBytes);
  std::shared_ptr<DBusLink> link(new DBusLink(connection));
  bool up = messageBus ? link->registerWithBus(deadline) : link->exchangeUntil(deadline, [&] {
    return dbus_connection_get_is_authenticated(connection);
  });
  return up ? link : nullptr;
}

DBusLink::~DBusLink() {
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

void DBusLink::exchange() const {
  dbus_connection_read_write(connection_, 0);
  // A line of the handshake that was read is answered at the next iteration only.
  if (!dbus_connection_get_is_authenticated(connection_))
    dbus_connection_read_write(connection_, 0);
}

int DBusLink::socket() const {
  int fd = -1;
  dbus_connection_get_socket(connection_, &fd);
  return fd;
}

pollfd DBusLink::pollEntry() const {
  // Until authenticated, queued messages wait for the handshake, not for room.
  bool output = dbus_connection_get_is_authenticated(connection_) &&
                dbus_connection_has_messages_to_send(connection_);
  return pollfd{socket(), static_cast<short>(POLLIN | (output ? POLLOUT : 0)), 0};
}

template <typename Ready>
bool DBusLink::exchangeUntil(Clock::time_point deadline, Ready ready) {
  std::vector<pollfd> entries(1);
  while (true) {
    exchange();
    if (ready()) return true;
    if (!connected() || Clock::now() >= deadline) return false;
    entries[0] = pollEntry();
    waitForSockets(entries, deadline);
  }
}

bool DBusLink::registerWithBus(Clock::time_point deadline) {
  DBusMessage* hello =
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
  if (hello == nullptr) return false;
  dbus_uint32_t serial = 0;
  bool sent = dbus_connection_send(connection_, hello, &serial);
  dbus_message_unref(hello);
  int answer = DBUS_MESSAGE_TYPE_INVALID;
  // Whatever else the bus sends first (its NameAcquired signal) is dropped, and so is
  // anything not from the bus daemon itself.
  return sent &&
         exchangeUntil(
             deadline,
             [&] {
               while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
                 if (dbus_message_get_reply_serial(message) == serial && sentByBusDaemon(message)) {
                   answer = dbus_message_get_type(message);
                 }
                 dbus_message_unref(message);
               }
               return answer != DBUS_MESSAGE_TYPE_INVALID;
             }) &&
         answer == DBUS_MESSAGE_TYPE_METHOD_RETURN;
}

bool sentByBusDaemon(DBusMessage* message) {
  const char* sender = dbus_message_get_sender(message);
  return sender != nullptr && std::strcmp(sender, DBUS_SERVICE_DBUS) == 0;
}

void waitForSockets(std::vector<pollfd>& entries, DBusLink::Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DBusLink::Clock::now());
  if (left.count() <= 0) return;
  poll(entries.data(), entries.size(), static_cast<int>(left.count()));
}

}  // namespace dashbridge
