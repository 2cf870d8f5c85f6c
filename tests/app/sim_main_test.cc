// Runs the built dashbridge-sim through pipes, as a controlling process does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct SimRun {
  std::string out;
  std::string err;
  int exitStatus = -1;
};

// Starts dashbridge-sim with `arguments`, writes `input` and closes its standard input,
// then collects both outputs until it exits.
SimRun runSim(const std::vector<std::string>& arguments, const std::string& input) {
  // The simulator may exit before it has read everything, as after a bad world file.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<std::string> words = {DASHBRIDGE_SIM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, DASHBRIDGE_SIM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  SimRun run;
  if (spawned != 0) {
    for (int fd : {in[1], out[0], err[0]}) close(fd);
    return run;
  }

  size_t written = 0;
  pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[3] = {nullptr, &run.out, &run.err};
  if (input.empty()) {
    close(in[1]);
    fds[0].fd = -1;
  }
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (poll(fds, 3, 10000) <= 0) break;
    if (fds[0].fd >= 0 && fds[0].revents != 0) {
      ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) {
        close(in[1]);
        fds[0].fd = -1;
      }
    }
    for (int i = 1; i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  return run;
}

std::string writeFile(const std::string& name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const std::string kOpened =
    "{\"ok\":true,\"result\":{\"browser\":\"org.example.browser\",\"opened\":true}}\n";
const std::string kRefused = "{\"ok\":false,\"reason\":\"action\"}\n";

TEST(SimMainTest, ServesTheBuiltInSampleLikeTheBridge) {
  SimRun run = runSim({},
                      "{\"action\":\"observe\"}\r\n{\"action\":\"open\"}\r\n"
                      "{\"action\":\"open\"}");
  EXPECT_EQ(run.out, kRefused + kOpened + kRefused);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(SimMainTest, ExitsQuietlyAtTheEndOfInput) {
  SimRun run = runSim({}, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);

  run = runSim({}, "\n\xFF\r\n" + std::string(100000, '[') + "\r\n");
  EXPECT_EQ(run.out,
            "{\"ok\":false,\"reason\":\"layout\"}\n"
            "{\"ok\":false,\"reason\":\"layout\"}\n" +
                kRefused);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(SimMainTest, ServesTheDesktopOfAWorldFile) {
  std::string path = writeFile("no-browser.json", R"({"format": 1})");
  SimRun run = runSim({path}, "{\"action\":\"open\"}\n");
  EXPECT_EQ(run.out, "{\"ok\":false,\"reason\":\"browserUnavailable\"}\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

// 5000 elements, each the only child of the one before: a 75 KB file.
std::string deeplyNestedWorld() {
  std::string world = R"({"format": 1, "applications": [{"pid": 1, "element": )";
  for (int i = 0; i < 5000; ++i) world += R"({"children": [)";
  world += "{}";
  for (int i = 0; i < 5000; ++i) world += "]}";
  return world + "}]}";
}

TEST(SimMainTest, RefusesToStartOnABadWorldFileOrArguments) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string message;  // part of the error line
  };
  const Case cases[] = {
      {"missing file", {testing::TempDir() + "no-such-world.json"}, "cannot read"},
      {"not JSON", {writeFile("not-json.json", "{\"format\": 1,")}, "not JSON"},
      {"not a world", {writeFile("not-a-world.json", "[1, 2]")}, "world: expected an object"},
      {"two arguments", {"a.json", "b.json"}, "usage"},
      {"5000 levels of children",
       {writeFile("deep.json", deeplyNestedWorld())},
       "deeper than 256 levels of children"},
      {"a session key holding a line feed",
       {writeFile("key.json", R"({"format": 1, "session": {"a\nb": {"error": -1}}})")},
       R"(session["a\nb"]: a session entry is not a failed read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimRun run = runSim(c.arguments, "{\"action\":\"open\"}\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 2);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// The two options answer on standard output and read no command.
TEST(SimMainTest, AnswersHelpAndVersionWithoutServing) {
  SimRun run = runSim({"--version"}, "{\"action\":\"open\"}\n");
  EXPECT_EQ(run.out, "dashbridge-sim " DASHBRIDGE_VERSION "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);

  run = runSim({"--help"}, "{\"action\":\"open\"}\n");
  EXPECT_EQ(run.out.rfind("usage: dashbridge-sim [WORLD.json]\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("--version"), std::string::npos);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
