#ifndef DASHBRIDGE_PLATFORM_ATSPI_PEER_PROCESS_H_
#define DASHBRIDGE_PLATFORM_ATSPI_PEER_PROCESS_H_

#include <sys/types.h>

#include <functional>
#include <optional>

namespace dashbridge {

/// The process at the other end of a connected unix socket, as the kernel recorded it
/// when the socket was connected: the process that listens, for the side that connects.
struct SocketPeer {
  pid_t process;
  uid_t user;
};

/// The peer of the unix socket `socket`; none when the kernel does not say.
std::optional<SocketPeer> socketPeer(int socket);

/// A running process's user and the file it runs, by device and inode.
struct ProcessImage {
  uid_t user;
  dev_t device;
  ino_t inode;
  friend bool operator==(const ProcessImage&, const ProcessImage&) = default;
};

/// The image of `process`, from /proc; none when it cannot be read.
std::optional<ProcessImage> processImage(pid_t process);

/// Whether `peer` serves the browser whose process is `browser`: it is that process, or
/// a process of the same user running the same file. `imageOf` tells a process's image.
bool servesBrowser(const SocketPeer& peer, pid_t browser,
                   const std::function<std::optional<ProcessImage>(pid_t)>& imageOf);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_PEER_PROCESS_H_
