// The built programs' two options, and the recorder's start-up without a desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using dashbridge::ProgramInput;
using dashbridge::ProgramRun;
using dashbridge::runProgram;
using Clock = std::chrono::steady_clock;

// Every program the build makes, from the colon-separated list of their paths.
std::vector<std::string> builtPrograms() {
  std::vector<std::string> programs;
  std::istringstream list(DASHBRIDGE_PROGRAMS);
  for (std::string path; std::getline(list, path, ':');) programs.push_back(path);
  return programs;
}

std::string nameOf(const std::string& path) { return fs::path(path).filename().string(); }

// Each program answers either option on standard output, whatever its standard input is,
// and never waits for input: a silent pipe would hold a program that read it.
TEST(ProgramOptionsTest, EveryProgramAnswersHelpAndVersionAtOnce) {
  struct Input {
    const char* what;
    ProgramInput kind;
  };
  const Input inputs[] = {{"standard input closed", ProgramInput::closed},
                          {"at /dev/null", ProgramInput::devNull},
                          {"a silent pipe", ProgramInput::silentPipe}};
  std::vector<std::string> programs = builtPrograms();
  ASSERT_FALSE(programs.empty());
  for (const std::string& program : programs) {
    std::string name = nameOf(program);
    for (const char* option : {"--help", "--version"}) {
      for (const Input& input : inputs) {
        SCOPED_TRACE(name + " " + option + ", " + input.what);
        Clock::time_point start = Clock::now();
        ProgramRun run =
            runProgram(program, {option}, input.kind, "", nullptr, std::chrono::seconds(5));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "");
        if (std::string(option) == "--version") {
          EXPECT_EQ(run.out, name + " " DASHBRIDGE_VERSION "\n");
        } else {
          EXPECT_EQ(run.out.rfind("usage: " + name, 0), 0u) << run.out;
          EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
        }
      }
    }
  }
}

// An option counts only as the sole argument on the command line; on standard input it is
// a command line like any other.
TEST(ProgramOptionsTest, AnOptionIsReadOnlyAsTheSoleArgument) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
    int exitStatus;
    bool usageOnError;
  };
  const Case cases[] = {
      {"--help on standard input",
       {},
       "--help\n",
       "{\"ok\":false,\"reason\":\"layout\"}\n",
       0,
       false},
      {"--version with a world file after it", {"--version", "world.json"}, "", "", 2, true},
      {"both options", {"--help", "--version"}, "", "", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run = runProgram(DASHBRIDGE_SIM, c.arguments, ProgramInput::text, c.input);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, c.usageOnError ? "usage: dashbridge-sim [WORLD.json]\n" : "");
  }
}

// Without a desktop (no session bus, so no accessibility bus) the recorder writes no empty
// world: one line on standard error says what it needs, and the status is not 0.
TEST(ProgramOptionsTest, TheRecorderWithoutADesktopFailsWithOneLine) {
  std::vector<std::string> programs = builtPrograms();
  auto recorder = std::find_if(programs.begin(), programs.end(), [](const std::string& path) {
    return nameOf(path) == "dashbridge-record";
  });
  if (recorder == programs.end()) GTEST_SKIP() << "no recorder on this platform";
  fs::path root = fs::path(::testing::TempDir()) / ("no_desktop_" + std::to_string(getpid()));
  fs::create_directories(root);
  std::vector<std::string> environment = {
      "HOME=" + root.string(),
      "XDG_RUNTIME_DIR=" + root.string(),
      "PATH=/usr/bin:/bin",
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus").string(),
  };
  for (ProgramInput input : {ProgramInput::devNull, ProgramInput::silentPipe}) {
    ProgramRun run = runProgram(*recorder, {}, input, "", &environment);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("dashbridge-record: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("accessibility bus"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
  }
  fs::remove_all(root);
}

}  // namespace
