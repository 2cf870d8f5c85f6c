#include "platform/atspi/dbus_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/atspi/fake_atspi_peer.h"
#include "platform/atspi/silent_socket.h"

namespace dashbridge {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutMilliseconds = 300;

std::string silentPath() {
  return (std::filesystem::path(testing::TempDir()) /
          ("dbus_link_silent_" + std::to_string(getpid())))
      .string();
}

// Connects as told and says how long it took.
std::shared_ptr<DBusLink> timedConnect(const std::string& address, bool messageBus,
                                       double& seconds) {
  Clock::time_point start = Clock::now();
  std::shared_ptr<DBusLink> link = DBusLink::connect(address, messageBus, kTimeoutMilliseconds);
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return link;
}

// A peer or bus that answers is connected at once; one that takes the connection and then
// says nothing, in the handshake or to Hello, is given up at the time-out.
TEST(DBusLinkTest, ConnectsWithinTheTimeOutOrNotAtAll) {
  testing::internal::CaptureStderr();
  FakeAtspiPeer answering(false);
  FakeAtspiPeer mute(false);
  mute.stopAnswering();  // it authenticates, and never answers Hello
  std::string path = silentPath();
  std::filesystem::remove(path);
  SilentSocket silent(path);
  ASSERT_TRUE(silent.bound());
  struct Case {
    const char* what;
    std::string address;
    bool messageBus;
    bool up;
  };
  const Case cases[] = {
      {"a peer", answering.address(), false, true},
      {"a bus", answering.address(), true, true},
      {"a bus that never answers Hello", mute.address(), true, false},
      {"a peer that never authenticates", "unix:path=" + path, false, false},
      {"a bus that never authenticates", "unix:path=" + path, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double seconds = 0;
    std::shared_ptr<DBusLink> link = timedConnect(c.address, c.messageBus, seconds);
    EXPECT_EQ(link != nullptr, c.up);
    if (link != nullptr) {
      EXPECT_TRUE(link->connected());
    }
    EXPECT_LT(seconds, kTimeoutMilliseconds / 1000.0 + 0.2);
    if (!c.up) {
      EXPECT_GE(seconds, kTimeoutMilliseconds / 1000.0 - 0.01);
    }
  }
  EXPECT_GE(silent.connections(), 2u);
  std::filesystem::remove(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A listener that accepts nothing and whose queue of connections waiting to be accepted
// is full: connecting to it blocks until one is accepted, which may be never.
class FullListener {
 public:
  explicit FullListener(const std::string& path) {
    if (!listenAt(path, 0, listener_)) return;
    sockaddr_un address = unixAddress(path);
    // Waiting connections until the next one would have to wait.
    for (int i = 0; i < 64 && !full_; ++i) {
      int waiting = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      full_ = connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
              errno == EAGAIN;
      waiting_.push_back(waiting);
    }
  }
  ~FullListener() {
    for (int fd : waiting_) close(fd);
    close(listener_);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  bool full() const { return full_; }

 private:
  int listener_ = -1;
  bool full_ = false;
  std::vector<int> waiting_;
};

TEST(DBusLinkTest, GivesUpAListenerThatTakesNoConnection) {
  std::string path = silentPath() + "_full";
  std::filesystem::remove(path);
  FullListener listener(path);
  ASSERT_TRUE(listener.full());
  for (bool messageBus : {false, true}) {
    double seconds = 0;
    EXPECT_EQ(timedConnect("unix:path=" + path, messageBus, seconds), nullptr);
    EXPECT_GE(seconds, kTimeoutMilliseconds / 1000.0 - 0.01);
    EXPECT_LT(seconds, kTimeoutMilliseconds / 1000.0 + 0.2);
  }
  std::filesystem::remove(path);
}

// Accessibility runs on this machine: a single "unix:" address only, never a list that
// libdbus would try in turn.
TEST(DBusLinkTest, TakesOnlyASingleUnixAddress) {
  testing::internal::CaptureStderr();
  FakeAtspiPeer peer(false);
  const std::string refused[] = {
      "",
      "not an address",
      "tcp:host=127.0.0.1,port=1",
      "unix:path=/nonexistent/dashbridge;" + peer.address(),
      peer.address() + ";unix:path=/nonexistent/dashbridge",
      "unix:tmpdir=/tmp",
      "unix:path=/nonexistent/dashbridge",
  };
  for (const std::string& address : refused) {
    SCOPED_TRACE(address);
    double seconds = 0;
    EXPECT_EQ(timedConnect(address, false, seconds), nullptr);
    EXPECT_LT(seconds, 0.1);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A peer that goes away is seen as gone at the next exchange.
TEST(DBusLinkTest, NoticesAClosedPeer) {
  FakeAtspiPeer peer(false);
  std::shared_ptr<DBusLink> link = DBusLink::connect(peer.address(), false, 1000);
  ASSERT_NE(link, nullptr);
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
  while (link->connected() && Clock::now() < deadline) {
    peer.closeConnections();  // again, until the peer has taken the connection
    std::vector<pollfd> entries{link->pollEntry()};
    waitForSockets(entries, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
    link->exchange();
  }
  EXPECT_FALSE(link->connected());
}

}  // namespace
}  // namespace dashbridge
