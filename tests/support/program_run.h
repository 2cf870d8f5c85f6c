#ifndef DASHBRIDGE_TESTS_SUPPORT_PROGRAM_RUN_H_
#define DASHBRIDGE_TESTS_SUPPORT_PROGRAM_RUN_H_

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// Runs a built program through pipes, as a controlling process does, for the tests of the
// executables.

namespace dashbridge {

/// What the program's standard input is.
enum class ProgramInput {
  text,        // a pipe that carries the given text, then ends
  closed,      // no descriptor 0 at all
  devNull,     // /dev/null: ends at once
  silentPipe,  // a pipe that stays open and carries nothing until the program has ended
};

struct ProgramRun {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when it did not exit by itself
  bool killed = false;  // still running at the time-out, and killed
};

/// Starts `program` with `arguments` on `input` and collects both outputs until it exits,
/// or until `timeout` has passed, when it is killed. `environment` replaces this
/// process's own when it is given.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                             ProgramInput input, const std::string& text = "",
                             const std::vector<std::string>* environment = nullptr,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  // The program may exit before it has read everything, as after a bad world file.
  signal(SIGPIPE, SIG_IGN);
  ProgramRun run;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input == ProgramInput::closed) {
    posix_spawn_file_actions_addclose(&actions, 0);
  } else if (input == ProgramInput::devNull) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment ? *environment : std::vector<std::string>{};
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                            environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    for (int fd : {in[1], out[0], err[0]}) close(fd);
    return run;
  }

  size_t written = 0;
  pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[3] = {nullptr, &run.out, &run.err};
  int silentInput = -1;  // kept open, unwritten, until the end
  if (input == ProgramInput::silentPipe) {
    silentInput = in[1];
    fds[0].fd = -1;
  } else if (input != ProgramInput::text || text.empty()) {
    close(in[1]);
    fds[0].fd = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (fds[1].fd >= 0 || fds[2].fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(fds, 3, static_cast<int>(left.count())) <= 0) {
      run.killed = true;
      kill(pid, SIGKILL);
      break;
    }
    if (fds[0].fd >= 0 && fds[0].revents != 0) {
      ssize_t n = write(in[1], text.data() + written, text.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == text.size()) {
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
  if (silentInput >= 0) close(silentInput);
  return run;
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_SUPPORT_PROGRAM_RUN_H_
