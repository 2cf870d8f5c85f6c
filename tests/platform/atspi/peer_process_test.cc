/*
 * Checks who is accepted as the browser's end of a direct socket. The first test drives
 * servesBrowser with a table of process images in place of real ones, so that dead processes and
 * foreign users can be posed. The second reads the peer of a real socket pair and the images of
 * live processes, the two inputs that decision rests on.
 */
#include "platform/atspi/peer_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

namespace dashbridge {
namespace {

// Who may answer for the browser on its direct socket, with the processes' images given.
TEST(PeerProcessTest, OnlyTheBrowserOrItsOwnProgramServesIt) {
  // The first number is the user; the other two together tell the program.
  const ProcessImage browser{1000, 7, 42};
  const std::map<pid_t, ProcessImage> images = {
      {10, browser},                    // the browser
      {11, browser},                    // another of its processes
      {12, ProcessImage{1000, 7, 43}},  // another program of the user's
      {13, ProcessImage{1001, 7, 42}},  // the same program run by another user
  };
  auto imageOf = [&images](pid_t process) -> std::optional<ProcessImage> {
    auto found = images.find(process);
    // An unknown process gives no image, as one that has ended would.
    if (found == images.end()) return std::nullopt;
    return found->second;
  };
  struct Case {
    const char* what;
    SocketPeer peer;
    pid_t browser;
    bool serves;
  };
  // Process 11 appears with user 1001 although its image says 1000: the socket's user has to agree
  // with the process's. Processes 14 and 15 are missing from the table.
  const Case cases[] = {
      {"the browser's process", {10, 1000}, 10, true},
      {"another process of the same program and user", {11, 1000}, 10, true},
      {"another program", {12, 1000}, 10, false},
      {"the same program run by another user", {13, 1001}, 10, false},
      {"a peer whose user is not its process's", {11, 1001}, 10, false},
      {"a peer whose process is gone", {14, 1000}, 10, false},
      {"a browser whose process is gone", {11, 1000}, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(servesBrowser(c.peer, c.browser, imageOf), c.serves);
  }
}

// The kernel's word on a real socket, and real processes' images.
TEST(PeerProcessTest, ReadsTheSocketsPeerAndTheProcessesImages) {
  // This process holds both ends, so the peer it reads must be itself.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  std::optional<SocketPeer> peer = socketPeer(pair[0]);
  // Closed before the assertions, which may leave the test early.
  close(pair[0]);
  close(pair[1]);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->process, getpid());
  EXPECT_EQ(peer->user, getuid());
  EXPECT_FALSE(socketPeer(-1));

  // A fork without exec still runs this test's program, so its image must equal our own. It waits
  // in pause() until killed, and _exit would keep it from running the test program's exit
  // handlers.
  pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char program[] = "/bin/sleep";
  char seconds[] = "30";
  char* argv[] = {program, seconds, nullptr};
  pid_t other = 0;
  ASSERT_EQ(posix_spawn(&other, program, nullptr, nullptr, argv, environ), 0);
  std::optional<ProcessImage> own = processImage(getpid());
  std::optional<ProcessImage> forked = processImage(child);
  std::optional<ProcessImage> sleeping = processImage(other);
  // Both children are ended and reaped before the images are asserted on, so a failing check
  // leaves neither behind.
  for (pid_t process : {child, other}) {
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
  }
  ASSERT_TRUE(own);
  EXPECT_EQ(own->user, getuid());
  EXPECT_EQ(forked, own);
  ASSERT_TRUE(sleeping);
  EXPECT_NE(sleeping, own);
  EXPECT_FALSE(processImage(child));  // reaped
}

}  // namespace
}  // namespace dashbridge
