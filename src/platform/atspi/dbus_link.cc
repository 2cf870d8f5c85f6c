#include "platform/atspi/dbus_link.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace dashbridge {
namespace {

// The longest message taken: a few times the longest reply the binding asks for (the
// list of a page's descendants, about 2 MB at its bound), so that a peer's word does not
// decide the memory a reply costs. A longer one ends the connection.
constexpr int kMaxMessageBytes = 16 * 1024 * 1024;

// One read of the socket takes up to 64 KB (a hundred or more replies); one exchange
// reads at most 1 MB, so that a peer that keeps writing does not keep the bridge reading.
constexpr std::size_t kReadBytes = 64 * 1024;
constexpr std::size_t kMostReadAtOnce = 16 * kReadBytes;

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
  bool up = messageBus ? link->registerWithBus(deadline) : link->handshakeUntil(deadline, [&] {
    return dbus_connection_get_is_authenticated(connection);
  });
  return up && link->takeOver() ? link : nullptr;
}

DBusLink::~DBusLink() {
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

int DBusLink::socket() const {
  int fd = -1;
  dbus_connection_get_socket(connection_, &fd);
  return fd;
}

template <typename Ready>
bool DBusLink::handshakeUntil(Clock::time_point deadline, Ready ready) {
  while (true) {
    dbus_connection_read_write(connection_, 0);
    if (ready()) return true;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (!dbus_connection_get_is_connected(connection_) || left.count() <= 0) return false;
    // libdbus waits for what its handshake needs next: the peer's line, or room for its
    // own answer, which it may have made after the last write it tried.
    dbus_connection_read_write(connection_, static_cast<int>(left.count()));
  }
}

bool DBusLink::registerWithBus(Clock::time_point deadline) {
  DBusMessage* hello =
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
  if (hello == nullptr) return false;
  bool sent = dbus_connection_send(connection_, hello, &lastSerial_);
  dbus_message_unref(hello);
  int answer = DBUS_MESSAGE_TYPE_INVALID;
  // Whatever else the bus sends first (its NameAcquired signal) is dropped, and so is
  // anything not from the bus daemon itself.
  return sent &&
         handshakeUntil(deadline,
                        [&] {
                          while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
                            if (dbus_message_get_reply_serial(message) == lastSerial_ &&
                                sentByBusDaemon(message)) {
                              answer = dbus_message_get_type(message);
                            }
                            dbus_message_unref(message);
                          }
                          return answer != DBUS_MESSAGE_TYPE_INVALID;
                        }) &&
         answer == DBUS_MESSAGE_TYPE_METHOD_RETURN;
}

bool DBusLink::takeOver() {
  // libdbus counts a connection authenticated once the handshake's last line is written,
  // and Hello went out before its answer came: nothing of libdbus's is left to send.
  // What it has read and not handed over is dropped, as the handshake drops it.
  while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
    dbus_message_unref(message);
  }
  socket_ = socket();
  open_ = socket_ >= 0 && dbus_connection_get_is_connected(connection_) &&
          !dbus_connection_has_messages_to_send(connection_);
  return open_;
}

bool DBusLink::send(DBusMessage* message, dbus_uint32_t& serial) {
  if (!open_) return false;
  dbus_uint32_t next = lastSerial_ + 1 == 0 ? 1 : lastSerial_ + 1;  // 0 is no serial
  dbus_message_set_serial(message, next);
  char* bytes = nullptr;
  int length = 0;
  if (!dbus_message_marshal(message, &bytes, &length)) return false;
  output_.append(bytes, static_cast<std::size_t>(length));
  dbus_free(bytes);
  serial = lastSerial_ = next;
  return true;
}

void DBusLink::exchange() {
  write();
  read();
}

void DBusLink::write() {
  while (open_ && written_ < output_.size()) {
    ssize_t sent = ::send(socket_, output_.data() + written_, output_.size() - written_,
                          MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      written_ += static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EAGAIN) {
      return;  // the rest when poll() says there is room
    } else if (sent < 0 && errno != EINTR) {
      close();
    }
  }
  output_.clear();
  written_ = 0;
}

void DBusLink::read() {
  char buffer[kReadBytes];
  for (std::size_t total = 0; open_ && total < kMostReadAtOnce;) {
    ssize_t got = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      input_.append(buffer, static_cast<std::size_t>(got));
      total += static_cast<std::size_t>(got);
      if (static_cast<std::size_t>(got) < sizeof buffer) return;  // all there was
    } else if (got < 0 && errno == EAGAIN) {
      return;
    } else if (got == 0 || errno != EINTR) {
      close();  // the peer has gone
    }
  }
}

DBusMessage* DBusLink::pop() {
  std::size_t available = input_.size() - taken_;
  const char* start = input_.data() + taken_;
  // The message's fixed header says how long it is: 0 while too little has come for
  // that, -1 for bytes that are no message.
  int needed = dbus_message_demarshal_bytes_needed(
      start, static_cast<int>(std::min<std::size_t>(available, kMaxMessageBytes + 1)));
  if (needed < 0 || needed > kMaxMessageBytes) {
    dropStream();
    return nullptr;
  }
  if (needed == 0 || static_cast<std::size_t>(needed) > available) {
    // Keep the part of a message that has come, at the buffer's start.
    input_.erase(0, taken_);
    taken_ = 0;
    return nullptr;
  }
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* message = dbus_message_demarshal(start, needed, &error);
  dbus_error_free(&error);
  taken_ += static_cast<std::size_t>(needed);
  if (message == nullptr) dropStream();
  return message;
}

void DBusLink::close() {
  open_ = false;
  output_.clear();
  written_ = 0;
}

void DBusLink::dropStream() {
  close();
  input_.clear();
  taken_ = 0;
}

pollfd DBusLink::pollEntry() const {
  return pollfd{socket_, static_cast<short>(POLLIN | (written_ < output_.size() ? POLLOUT : 0)), 0};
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
