#include "platform/atspi/peer_process.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <string>

namespace dashbridge {

std::optional<SocketPeer> socketPeer(int socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials || credentials.pid <= 0) {
    return std::nullopt;
  }
  return SocketPeer{credentials.pid, credentials.uid};
}

std::optional<ProcessImage> processImage(pid_t process) {
  std::string folder = "/proc/" + std::to_string(process);
  struct stat owner {};
  struct stat file {};
  // The folder belongs to the process's user; its exe link leads to the file it runs.
  if (stat(folder.c_str(), &owner) != 0 || stat((folder + "/exe").c_str(), &file) != 0) {
    return std::nullopt;
  }
  return ProcessImage{owner.st_uid, file.st_dev, file.st_ino};
}

bool servesBrowser(const SocketPeer& peer, pid_t browser,
                   const std::function<std::optional<ProcessImage>(pid_t)>& imageOf) {
  if (peer.process == browser) return true;
  std::optional<ProcessImage> peerImage = imageOf(peer.process);
  std::optional<ProcessImage> browserImage = imageOf(browser);
  return peerImage && browserImage && peerImage->user == peer.user && *peerImage == *browserImage;
}

}  // namespace dashbridge
