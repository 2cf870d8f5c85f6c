// Runs the built dashbridge-sim through pipes, as a controlling process does.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using dashbridge::ProgramInput;
using dashbridge::ProgramRun;
using dashbridge::runProgram;

// Starts dashbridge-sim with `arguments`, writes `input` and closes its standard input.
ProgramRun runSim(const std::vector<std::string>& arguments, const std::string& input) {
  return runProgram(DASHBRIDGE_SIM, arguments, ProgramInput::text, input);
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
  ProgramRun run = runSim({},
                          "{\"action\":\"observe\"}\r\n{\"action\":\"open\"}\r\n"
                          "{\"action\":\"open\"}");
  EXPECT_EQ(run.out, kRefused + kOpened + kRefused);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(SimMainTest, ExitsQuietlyAtTheEndOfInput) {
  ProgramRun run = runSim({}, "");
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
  ProgramRun run = runSim({path}, "{\"action\":\"open\"}\n");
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
    ProgramRun run = runSim(c.arguments, "{\"action\":\"open\"}\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 2);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
