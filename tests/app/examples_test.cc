// Runs every example world through the built dashbridge-sim and compares its replies
// with the expected replies kept beside the world.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dashbridge {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = DASHBRIDGE_EXAMPLES;

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

/// `text` as one word of the shell.
std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

struct SimulatorRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// dashbridge-sim with `arguments`, fed `commandsFile` on standard input.
SimulatorRun runSimulator(const std::string& arguments, const fs::path& commandsFile) {
  fs::path scratch =
      fs::path(::testing::TempDir()) / ("examples_test_" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  fs::path out = scratch / "stdout";
  fs::path err = scratch / "stderr";
  std::string command = shellWord(DASHBRIDGE_SIM) + " " + arguments + " < " +
                        shellWord(commandsFile.string()) + " > " + shellWord(out.string()) +
                        " 2> " + shellWord(err.string());
  SimulatorRun run;
  int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(out);
  run.err = readFile(err);
  fs::remove_all(scratch);
  return run;
}

/// The example folders that hold a session (commands.jsonl), by name.
std::vector<std::string> exampleSessions() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
    if (fs::exists(entry.path() / "commands.jsonl")) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ExampleTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleTest, RepliesAsExpected) {
  fs::path folder = kExamples / GetParam();
  SimulatorRun run =
      runSimulator(shellWord((folder / "world.json").string()), folder / "commands.jsonl");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, readFile(folder / "replies.jsonl"));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest, ::testing::ValuesIn(exampleSessions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(ExamplesTest, TheSampleHasASession) {
  std::vector<std::string> names = exampleSessions();
  EXPECT_NE(std::find(names.begin(), names.end(), "sample"), names.end());
}

// Without a world file the simulator serves the sample built into it, which must be the
// sample world of the examples.
TEST(ExamplesTest, TheBuiltInSampleIsTheSampleWorld) {
  SimulatorRun run = runSimulator("", kExamples / "sample" / "commands.jsonl");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, readFile(kExamples / "sample" / "replies.jsonl"));
}

}  // namespace
}  // namespace dashbridge
