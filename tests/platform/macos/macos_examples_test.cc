// The whole bridge over the macOS binding and the stand-in runtime, on every example
// world: each reply must be byte for byte what dashbridge-sim gives for the same world and
// commands, and the binding must own nothing at the end of a command but what the
// bridge's state keeps.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "binding/browser_bridge.h"
#include "observe/run_command.h"
#include "platform/macos/macos_element.h"
#include "platform/macos/macos_platform.h"
#include "platform/simulated/world_file.h"
#include "stand_in_mac.h"
#include "support/example_sessions.h"

namespace dashbridge {
namespace {

namespace fs = std::filesystem;

/// What dashbridge-sim answers to `session` in `world`.
std::string simulatorReplies(const fs::path& world, const std::string& session) {
  fs::path scratch =
      fs::path(::testing::TempDir()) / ("macos_examples_" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  std::ofstream(scratch / "commands") << session;
  std::string command = std::string("'") + DASHBRIDGE_SIM + "' '" + world.string() + "' < '" +
                        (scratch / "commands").string() + "' > '" + (scratch / "replies").string() +
                        "'";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::string replies = readWholeFile(scratch / "replies");
  fs::remove_all(scratch);
  return replies;
}

/// The element objects the bridge's state keeps between commands.
std::vector<AXUIElementRef> keptByState(const BrowserBridge& bridge) {
  std::vector<AXUIElementRef> kept;
  for (const Element* element : {&bridge.window(), &bridge.tab()}) {
    if (AXUIElementRef held = axElement(*element)) kept.push_back(held);
  }
  return kept;
}

class MacExampleTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MacExampleTest, RepliesAsTheSimulatorDoes) {
  fs::path world = kExamplesFolder / GetParam() / "world.json";
  std::string session = sessionWithEveryAction(GetParam());
  std::string expected = simulatorReplies(world, session);
  ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'),
            std::count(session.begin(), session.end(), '\n'));
  std::unique_ptr<SimulatedDesktop> desktop = loadWorldFile(world.string());
  desktop->recordCalls = false;
  macos_runtime::StandInMac mac(*desktop);
  std::ostringstream replies;
  {
    MacPlatform macPlatform;
    Platform platform = macPlatform.platform();
    BrowserBridge bridge(platform);
    int command = 0;
    auto commandEnds = [&] {
      if (command > 0) {
        mac.checkOwnership(keptByState(bridge), "after command " + std::to_string(command));
      }
      ++command;
    };
    std::istringstream commands(session);
    runCommands(
        commands, replies, [&bridge](Action action) { return runCommand(bridge, action); },
        [&] {
          commandEnds();
          if (desktop->beforeCommand) desktop->beforeCommand();
        });
    commandEnds();
  }
  mac.checkOwnership({}, "once the bridge and its platform are gone");
  EXPECT_EQ(replies.str(), expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, MacExampleTest, ::testing::ValuesIn(exampleSessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return exampleTestName(info.param);
                         });

}  // namespace
}  // namespace dashbridge
