#include "platform/atspi/dbus_link.h"

#include <dbus/dbus.h>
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

// A peer that makes the handshake by hand and then writes whatever bytes a test gives it,
// as it gives them: the link's reading of the stream of messages is under test, not the
// peer's.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(const std::string& path) : path_(path) {
    std::filesystem::remove(path_);
    if (!listenAt(path_, 1, listener_)) return;
    accepter_ = std::thread([this] {
      int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      std::string lines;
      char buffer[256];
      while (lines.find("BEGIN\r\n") == std::string::npos) {
        ssize_t got = ::read(peer, buffer, sizeof buffer);
        if (got <= 0) break;
        lines.append(buffer, static_cast<std::size_t>(got));
        answer(peer, lines, "AUTH", "OK 0123456789abcdef0123456789abcdef\r\n");
        answer(peer, lines, "NEGOTIATE_UNIX_FD", "ERROR\r\n");
      }
      peer_ = peer;
    });
  }
  ~ScriptedPeer() {
    if (accepter_.joinable()) accepter_.join();
    if (peer_ >= 0) close(peer_);
    close(listener_);
    std::filesystem::remove(path_);
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::string address() const { return "unix:path=" + path_; }
  /// Waits for the handshake to end.
  void handshaken() { accepter_.join(); }
  void write(const std::string& bytes) const {
    ASSERT_EQ(::write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void hangUp() {
    close(peer_);
    peer_ = -1;
  }

 private:
  // Answers a line of the handshake once.
  void answer(int peer, std::string& lines, const std::string& line, const std::string& reply) {
    std::size_t at = lines.find(line);
    if (at == std::string::npos || lines.find("\r\n", at) == std::string::npos) return;
    lines[at] = '-';
    ASSERT_EQ(::write(peer, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  }

  std::string path_;
  int listener_ = -1;
  int peer_ = -1;
  std::thread accepter_;
};

// A method return answering serial `to` with one string, as bytes.
std::string returnBytes(dbus_uint32_t to, const char* text) {
  DBusMessage* reply = dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN);
  dbus_message_set_reply_serial(reply, to);
  dbus_message_set_serial(reply, to + 1000);
  dbus_message_append_args(reply, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
  char* bytes = nullptr;
  int length = 0;
  dbus_message_marshal(reply, &bytes, &length);
  std::string marshalled(bytes, static_cast<std::size_t>(length));
  dbus_free(bytes);
  dbus_message_unref(reply);
  return marshalled;
}

// Exchanges until `ready`, the link closes or `most` has passed.
template <typename Ready>
void exchangeFor(DBusLink& link, std::chrono::milliseconds most, Ready ready) {
  Clock::time_point deadline = Clock::now() + most;
  while (!ready() && link.connected() && Clock::now() < deadline) {
    std::vector<pollfd> entries{link.pollEntry()};
    waitForSockets(entries, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
    link.exchange();
  }
}

// The link cuts the stream into messages itself: a message in pieces is taken when its
// last byte is in, many in one read are taken each, those that came before the peer hung
// up are still taken, and bytes that are no message, or a message longer than any taken,
// end the link.
TEST(DBusLinkTest, TakesWholeMessagesFromTheStreamAndEndsOnBytesThatAreNone) {
  std::string first = returnBytes(1, "first");
  std::string second = returnBytes(2, "second");
  std::string huge = returnBytes(3, "x");
  huge.replace(4, 4, std::string("\x00\x00\x40\x01", 4));  // its body's length: 20 MB
  // Two messages of 64 KB each, the most one read of the link takes: the peer's hanging
  // up is seen in the same exchange as they are read.
  std::string text(64 * 1024 - returnBytes(4, "").size(), 'a');
  std::string full = returnBytes(4, text.c_str());
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    std::vector<std::string> taken;
    bool staysOpen;
    bool hangsUp = false;
  };
  const Case cases[] = {
      {"one message in three pieces",
       {first.substr(0, 5), first.substr(5, 20), first.substr(25)},
       {"first"},
       true},
      {"two messages in one write", {first + second}, {"first", "second"}, true},
      {"a message, then bytes that are no message",
       {first + std::string(64, '\x01')},
       {"first"},
       false},
      {"a message longer than any taken", {huge}, {}, false},
      {"messages, then the peer hangs up", {full + full}, {text, text}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPeer peer(silentPath() + "_scripted");
    std::shared_ptr<DBusLink> link = DBusLink::connect(peer.address(), false, 1000);
    ASSERT_NE(link, nullptr);
    peer.handshaken();
    std::vector<std::string> taken;
    auto takeAll = [&] {
      while (DBusMessage* message = link->pop()) {
        const char* text = nullptr;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        taken.push_back(text == nullptr ? "" : text);
        dbus_message_unref(message);
      }
    };
    for (std::size_t i = 0; i + 1 < c.writes.size(); ++i) {
      peer.write(c.writes[i]);
      exchangeFor(*link, std::chrono::milliseconds(50), [&] { return takeAll(), false; });
      EXPECT_TRUE(taken.empty()) << "taken before its last piece came";
    }
    peer.write(c.writes.back());
    if (c.hangsUp) peer.hangUp();
    exchangeFor(*link, std::chrono::milliseconds(200), [&] { return takeAll(), false; });
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(link->connected(), c.staysOpen);
  }
}
}  // namespace
}  // namespace dashbridge
