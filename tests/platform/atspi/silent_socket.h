#ifndef DASHBRIDGE_TESTS_PLATFORM_ATSPI_SILENT_SOCKET_H_
#define DASHBRIDGE_TESTS_PLATFORM_ATSPI_SILENT_SOCKET_H_

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace dashbridge {

/// The address of the unix socket at `path`.
inline sockaddr_un unixAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

/// A new socket `listener` listening at `path` with that `backlog`; false when it cannot.
inline bool listenAt(const std::string& path, int backlog, int& listener) {
  listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = unixAddress(path);
  return bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
         listen(listener, backlog) == 0;
}

/// A listening unix socket at `path` that accepts every connection and never writes a
/// byte: a bus or a peer that takes a connection and never answers.
class SilentSocket {
 public:
  explicit SilentSocket(const std::string& path) {
    bound_ = listenAt(path, 16, listener_);
    acceptor_ = std::thread([this] {
      pollfd wait{listener_, POLLIN, 0};
      while (!stop_) {
        if (poll(&wait, 1, 50) <= 0) continue;
        accepted_.push_back(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        ++connections_;
      }
    });
  }
  ~SilentSocket() {
    stop_ = true;
    acceptor_.join();
    for (int fd : accepted_) close(fd);
    close(listener_);
  }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  bool bound() const { return bound_; }
  std::size_t connections() const { return connections_; }

 private:
  int listener_ = -1;
  bool bound_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> connections_{0};
  std::vector<int> accepted_;  // the acceptor's own
  std::thread acceptor_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_PLATFORM_ATSPI_SILENT_SOCKET_H_
