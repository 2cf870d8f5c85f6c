#include "app/command_loop.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/bridge_error.h"
#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {
namespace {

// A dispatch that records the actions it is given and echoes each one's name as the
// browser of an open.
struct EchoDispatch {
  std::vector<std::string> actions;
  Dispatch dispatch() {
    return [this](Action action) {
      actions.emplace_back(actionName(action));
      return OpenResult{std::string(actionName(action))};
    };
  }
};

std::string run(const std::string& input, const Dispatch& dispatch) {
  std::istringstream in(input);
  std::ostringstream out;
  runCommands(in, out, dispatch);
  return out.str();
}

TEST(CommandLoopTest, AnswersEveryLineInOrderAndDispatchesOnlyValidCommands) {
  EchoDispatch echo;
  std::string replies =
      run("{\"action\":\"open\"}\r\n"
          "\n"
          "[\"open\"]\n"
          "{\"action\":\"observe\",\"action\":\"websites\"}\n"
          "\"open\"\n"
          "{\"action\":\"next-page\"}",
          echo.dispatch());
  EXPECT_EQ(replies,
            "{\"ok\":true,\"result\":{\"browser\":\"open\",\"opened\":true}}\n"
            "{\"ok\":false,\"reason\":\"layout\"}\n"
            "{\"ok\":false,\"reason\":\"action\"}\n"
            "{\"ok\":true,\"result\":{\"browser\":\"websites\",\"opened\":true}}\n"
            "{\"ok\":false,\"reason\":\"layout\"}\n"
            "{\"ok\":true,\"result\":{\"browser\":\"next-page\",\"opened\":true}}\n");
  EXPECT_EQ(echo.actions, (std::vector<std::string>{"open", "websites", "next-page"}));
}

TEST(CommandLoopTest, AnswersEachBridgeErrorWithItsReason) {
  struct Case {
    BridgeError error;
    const char* reason;
  };
  const Case cases[] = {
      {BridgeError::permission, "permission"},
      {BridgeError::browserUnavailable, "browserUnavailable"},
      {BridgeError::browserChanged, "browserChanged"},
      {BridgeError::focus, "focus"},
      {BridgeError::signIn, "signIn"},
      {BridgeError::closed, "closed"},
      {BridgeError::layout, "layout"},
      {BridgeError::ambiguous, "ambiguous"},
      {BridgeError::limit, "limit"},
      {BridgeError::action, "action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string replies =
        run("{\"action\":\"observe\"}\n", [&](Action) -> CommandResult { throw c.error; });
    EXPECT_EQ(replies, std::string("{\"ok\":false,\"reason\":\"") + c.reason + "\"}\n");
  }
}

TEST(CommandLoopTest, AnswersAnyOtherFailureWithLayoutAndGoesOn) {
  int calls = 0;
  std::string replies = run(std::string("{\"action\":\"open\"}\n") + "{\"action\":\"open\"}\n" +
                                "{\"action\":\"open\"}\n",
                            [&](Action) -> CommandResult {
                              switch (++calls) {
                                case 1:
                                  throw std::runtime_error("unexpected");
                                case 2:
                                  throw std::bad_alloc();
                                default:
                                  throw 42;
                              }
                            });
  EXPECT_EQ(calls, 3);
  std::string layout = "{\"ok\":false,\"reason\":\"layout\"}\n";
  EXPECT_EQ(replies, layout + layout + layout);
}

TEST(CommandLoopTest, WritesNothingForAReplyThatCannotBeWritten) {
  int calls = 0;
  std::string replies = run("{\"action\":\"open\"}\n{\"action\":\"open\"}\n",
                            [&](Action) { return OpenResult{++calls == 1 ? "\xC0" : "ok"}; });
  EXPECT_EQ(replies, "{\"ok\":true,\"result\":{\"browser\":\"ok\",\"opened\":true}}\n");
}

// Output that remembers what had reached it at each flush.
class FlushRecorder : public std::stringbuf {
 public:
  std::vector<std::string> flushed;

 protected:
  int sync() override {
    flushed.push_back(str());
    return 0;
  }
};

TEST(CommandLoopTest, FlushesEachReplyBeforeTheNextCommandRuns) {
  FlushRecorder recorder;
  std::ostream out(&recorder);
  std::istringstream in("{\"action\":\"observe\"}\nnot json\n{\"action\":\"open\"}\n");
  std::vector<size_t> flushesBeforeDispatch;
  runCommands(in, out, [&](Action) {
    flushesBeforeDispatch.push_back(recorder.flushed.size());
    return PressResult{};
  });
  std::string success = "{\"ok\":true,\"result\":{\"clicked\":true}}\n";
  std::string layout = "{\"ok\":false,\"reason\":\"layout\"}\n";
  EXPECT_EQ(flushesBeforeDispatch, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(recorder.flushed,
            (std::vector<std::string>{success, success + layout, success + layout + success}));
}

// Serves a line of `length` bytes of 'a', a line feed and `rest`, a chunk at a time, so
// the long line never exists whole.
class LongLineInput : public std::streambuf {
 public:
  LongLineInput(uint64_t length, std::string rest)
      : remaining_(length), chunk_(1 << 20, 'a'), tail_("\n" + std::move(rest)) {}

 protected:
  int_type underflow() override {
    if (remaining_ > 0) {
      size_t size = static_cast<size_t>(std::min<uint64_t>(remaining_, chunk_.size()));
      remaining_ -= size;
      setg(chunk_.data(), chunk_.data(), chunk_.data() + size);
      return traits_type::to_int_type(*gptr());
    }
    if (!tailServed_) {
      tailServed_ = true;
      setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
      return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
  }

 private:
  uint64_t remaining_;
  std::string chunk_;
  std::string tail_;
  bool tailServed_ = false;
};

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(CommandLoopTest, AnswersALineOfGigabytesWithoutHoldingIt) {
  constexpr uint64_t kThreeGigabytes = uint64_t{3} << 30;
  LongLineInput input(kThreeGigabytes, "{\"action\":\"observe\"}\n");
  std::istream in(&input);
  std::ostringstream out;
  EchoDispatch echo;
  long peakBefore = peakResidentKilobytes();
  runCommands(in, out, echo.dispatch());
  EXPECT_LT(peakResidentKilobytes() - peakBefore, 64 * 1024);
  EXPECT_EQ(out.str(),
            "{\"ok\":false,\"reason\":\"action\"}\n"
            "{\"ok\":true,\"result\":{\"browser\":\"observe\",\"opened\":true}}\n");
}

class BridgeLoopTest : public testing::Test {
 protected:
  BridgeLoopTest() {
    desktop.defaultBrowser = {"/Applications/Browser.app", true, "org.example.browser"};
  }

  std::string run(const std::string& input) {
    Platform platform = desktop.platform();
    std::istringstream in(input);
    std::ostringstream out;
    runBridge(in, out, platform);
    return out.str();
  }

  SimulatedDesktop desktop;
};

TEST_F(BridgeLoopTest, OpensOnceAndKeepsTheBridgeAcrossCommands) {
  EXPECT_EQ(run("{\"action\":\"open\"}\n{\"action\":\"open\"}\n"),
            "{\"ok\":true,\"result\":{\"browser\":\"org.example.browser\",\"opened\":true}}\n"
            "{\"ok\":false,\"reason\":\"action\"}\n");
  EXPECT_EQ(desktop.count("open"), 1);
}

TEST_F(BridgeLoopTest, SendsTheOtherActionsToObserve) {
  // Before "open" every action that reads the page is refused, without reading it.
  EXPECT_EQ(run("{\"action\":\"observe\"}\n{\"action\":\"next-page\"}\n"),
            "{\"ok\":false,\"reason\":\"action\"}\n{\"ok\":false,\"reason\":\"action\"}\n");
  EXPECT_EQ(desktop.count("open"), 0);
  EXPECT_EQ(desktop.count("trusted"), 0);
}

}  // namespace
}  // namespace dashbridge
