// The built Linux bridge on session and system buses that take connections and never
// answer: every command is still answered within a few seconds.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atspi/silent_socket.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TEST(UnansweredBusTest, EveryCommandIsAnsweredWithinAFewSeconds) {
  signal(SIGPIPE, SIG_IGN);
  fs::path root = fs::path(::testing::TempDir()) / ("unanswered_bus_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data/applications");
  fs::create_directories(root / "config");
  // A default https handler, so that "open" gets as far as launching it.
  std::ofstream(root / "data/applications/test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=true %U\n"
         "MimeType=x-scheme-handler/https;\n";
  std::ofstream(root / "config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n";
  std::string socketPath = (root / "bus").string();
  dashbridge::SilentSocket bus(socketPath);
  ASSERT_TRUE(bus.bound());

  std::vector<std::string> environment = {
      "HOME=" + root.string(),
      "XDG_DATA_HOME=" + (root / "data").string(),
      "XDG_DATA_DIRS=" + (root / "none").string(),
      "XDG_CONFIG_HOME=" + (root / "config").string(),
      "XDG_CONFIG_DIRS=" + (root / "none").string(),
      "PATH=/usr/bin:/bin",
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + socketPath,
      "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + socketPath,
  };
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  char program[] = DASHBRIDGE_LINUX_BRIDGE;
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);

  struct Step {
    const char* command;
    const char* expected;
  };
  // "open" cannot reach the session bus and so launches nothing; "observe" before a
  // successful "open" needs no bus; the second "open" does not wait again.
  const Step steps[] = {
      {"{\"action\":\"open\"}", "{\"ok\":false,\"reason\":\"browserUnavailable\"}"},
      {"{\"action\":\"observe\"}", "{\"ok\":false,\"reason\":\"action\"}"},
      {"{\"action\":\"open\"}", "{\"ok\":false,\"reason\":\"browserUnavailable\"}"},
  };
  std::string pending;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    std::string line = std::string(step.command) + "\n";
    ASSERT_EQ(write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    Clock::time_point start = Clock::now();
    while (pending.find('\n') == std::string::npos &&
           Clock::now() - start < std::chrono::seconds(10)) {
      pollfd wait{out[0], POLLIN, 0};
      if (poll(&wait, 1, 100) <= 0) continue;
      char buffer[512];
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    size_t end = pending.find('\n');
    ASSERT_NE(end, std::string::npos) << "no reply within " << seconds << " s";
    EXPECT_EQ(pending.substr(0, end), step.expected);
    EXPECT_LT(seconds, 4.0);
    pending.erase(0, end + 1);
  }
  EXPECT_GE(bus.connections(), 1u);
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(out[0]);
  fs::remove_all(root);
}

}  // namespace
