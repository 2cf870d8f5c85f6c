// Every example world's session, with the simulated desktop failing attribute reads at
// random: whatever fails, every command is answered once, with a valid reply.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "platform/simulated/world_file.h"
#include "support/example_sessions.h"
#include "support/wire_reply.h"

namespace dashbridge {
namespace {

struct Session {
  std::string commands;
  std::vector<std::string> replies;
};

// The example's session and every action, served with reads failing at `rate`.
Session runWithFailures(const std::string& example, double rate, uint32_t seed) {
  Session run{sessionWithEveryAction(example), {}};
  std::unique_ptr<SimulatedDesktop> desktop =
      loadWorldFile((kExamplesFolder / example / "world.json").string());
  desktop->recordCalls = false;
  desktop->failReadsAtRandom(rate, seed);
  Platform platform = desktop->platform();
  std::istringstream in(run.commands);
  std::ostringstream out;
  runBridge(in, out, platform, desktop->beforeCommand);
  run.replies = replyLines(out.str());
  return run;
}

class FaultInjectionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultInjectionTest, EveryCommandIsAnsweredWithAValidReply) {
  for (double rate : {0.01, 0.1, 0.5, 1.0}) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
      SCOPED_TRACE("rate " + std::to_string(rate) + ", seed " + std::to_string(seed));
      Session run = runWithFailures(GetParam(), rate, seed);
      ASSERT_EQ(run.replies.size(), commandCount(run.commands));
      std::istringstream lines(run.commands);
      std::string line;
      for (const std::string& reply : run.replies) {
        std::getline(lines, line);
        EXPECT_EQ(wireReplyFault(reply, plainAction(line)), "") << line << " -> " << reply;
      }
    }
  }
}

// With every read failing the focused window cannot be read, so no command that needs
// the page succeeds, and none fails for a reason that only a page read can give.
TEST_P(FaultInjectionTest, WithEveryReadFailingThePageIsNeverFound) {
  Session run = runWithFailures(GetParam(), 1.0, 1);
  std::istringstream lines(run.commands);
  std::string line;
  for (const std::string& reply : run.replies) {
    std::getline(lines, line);
    std::string action = plainAction(line);
    if (action.empty() || action == "open") continue;
    EXPECT_TRUE(reply == R"({"ok":false,"reason":"focus"})" ||
                reply == R"({"ok":false,"reason":"action"})" ||
                reply == R"({"ok":false,"reason":"permission"})" ||
                reply == R"({"ok":false,"reason":"browserChanged"})")
        << line << " -> " << reply;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, FaultInjectionTest, ::testing::ValuesIn(exampleSessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return exampleTestName(info.param);
                         });

}  // namespace
}  // namespace dashbridge
