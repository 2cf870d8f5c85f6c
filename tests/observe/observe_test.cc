#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "platform/simulated/world_file.h"
#include "support/example_sessions.h"
#include "support/wire_reply.h"

namespace dashbridge {
namespace {

// The simulated desktop whose reads in one command (counted by the wait each command
// starts with) are cut off after its first `kept` attribute reads: the reads after fail,
// and the services say why, as the browser's do when it stops answering mid-command.
class CutOffDesktop : public AccessibilityServices, public RunLoop {
 public:
  CutOffDesktop(SimulatedDesktop& desktop, int command, int kept, ReadsCutOff why)
      : desktop_(desktop), command_(command), kept_(kept), why_(why) {}

  Platform platform() {
    Platform inner = desktop_.platform();
    return Platform{*this, inner.workspace, inner.session, *this};
  }
  // The reads of the chosen command.
  int reads() const { return reads_; }

  void runFor(double seconds) override {
    desktop_.runFor(seconds);
    ++commands_;
  }
  ReadsCutOff readsCutOff() override {
    return commands_ == command_ && reads_ > kept_ ? why_ : ReadsCutOff::none;
  }
  bool isProcessTrusted() override { return desktop_.isProcessTrusted(); }
  void promptForTrust() override { desktop_.promptForTrust(); }
  Element createApplication(int process) override { return desktop_.createApplication(process); }
  void setMessagingTimeout(const Element& application, double seconds) override {
    desktop_.setMessagingTimeout(application, seconds);
  }
  AttributeRead copyAttributeValue(const Element& element, Attribute attribute) override {
    if (commands_ == command_ && ++reads_ > kept_) return AttributeRead{-25204, {}};
    return desktop_.copyAttributeValue(element, attribute);
  }
  std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) override {
    std::vector<AttributeRead> reads;
    for (const AttributeRequest& request : requests) {
      reads.push_back(copyAttributeValue(*request.element, request.attribute));
    }
    return reads;
  }
  int press(const Element& element) override { return desktop_.press(element); }
  bool equal(const Element& a, const Element& b) override { return desktop_.equal(a, b); }
  std::size_t hash(const Element& element) override { return desktop_.hash(element); }

 private:
  SimulatedDesktop& desktop_;
  int command_;
  int kept_;
  ReadsCutOff why_;
  int commands_ = 0;
  int reads_ = 0;
};

struct SampleRun {
  std::vector<std::string> replies;
  int reads;    // of the chosen command
  int presses;  // in the whole session
};

// The sample's session up to `commands`, with the reads of its command `command` (1 for
// the first after "open") cut off after `kept` of them.
SampleRun runSample(const std::string& commands, int command, int kept, ReadsCutOff why) {
  std::unique_ptr<SimulatedDesktop> desktop =
      loadWorldFile((kExamplesFolder / "sample" / "world.json").string());
  CutOffDesktop cut(*desktop, command, kept, why);
  Platform platform = cut.platform();
  std::istringstream in(commands);
  std::ostringstream out;
  runBridge(in, out, platform, desktop->beforeCommand);
  return SampleRun{replyLines(out.str()), cut.reads(), desktop->count("press")};
}

constexpr const char* kToTheList =
    "{\"action\":\"open\"}\n{\"action\":\"observe\"}\n{\"action\":\"websites\"}\n";

// A command whose reads were cut off, wherever, reports nothing and presses nothing: it
// fails as a browser that cannot be read does, or as a page past the bounds. Read whole,
// the same page still reports.
TEST(ObserveTest, ACommandWhoseReadsWereCutOffReportsAndPressesNothing) {
  struct Case {
    const char* what;
    const char* command;
    ReadsCutOff why;
    const char* reason;
  };
  const Case cases[] = {
      {"an observe, the browser not answering", "{\"action\":\"observe\"}\n",
       ReadsCutOff::unanswered, "focus"},
      {"an observe, past the bound", "{\"action\":\"observe\"}\n", ReadsCutOff::pastBound, "limit"},
      {"a press, the browser not answering", "{\"action\":\"next-page\"}\n",
       ReadsCutOff::unanswered, "focus"},
      {"a press, past the bound", "{\"action\":\"next-page\"}\n", ReadsCutOff::pastBound, "limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string session = std::string(kToTheList) + c.command;
    SampleRun whole = runSample(session, 3, 1 << 30, c.why);
    ASSERT_EQ(whole.replies.size(), 4u);
    EXPECT_EQ(whole.replies[3].rfind("{\"ok\":true,", 0), 0u) << whole.replies[3];
    ASSERT_GT(whole.reads, 2);
    for (int kept : {0, whole.reads / 2, whole.reads - 1}) {
      SCOPED_TRACE("after " + std::to_string(kept) + " of " + std::to_string(whole.reads));
      SampleRun cut = runSample(session, 3, kept, c.why);
      ASSERT_EQ(cut.replies.size(), 4u);
      EXPECT_EQ(cut.replies[3], std::string("{\"ok\":false,\"reason\":\"") + c.reason + "\"}");
      EXPECT_EQ(cut.presses, 1);  // the "websites" press only
    }
  }
}

}  // namespace
}  // namespace dashbridge
