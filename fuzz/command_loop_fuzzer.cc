// The command loop over any byte stream, on the built-in sample desktop: every command
// line gets exactly one reply, and every reply is a valid line of the wire form.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "fuzz_check.h"
#include "sample_desktop.h"
#include "support/wire_reply.h"

using namespace dashbridge;

namespace {

// Standard output as the loop sees it: counts the flushes, and checks that each one
// comes right after a whole reply.
class ReplyBuffer : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    FUZZ_CHECK(pptr() > pbase() && pptr()[-1] == '\n', "a flush in the middle of a reply");
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  SimulatedDesktop desktop = sampleDesktop();
  Platform platform = desktop.platform();
  std::istringstream in(input);
  ReplyBuffer buffer;
  std::ostream out(&buffer);
  runBridge(in, out, platform);

  // The sample desktop's results are all UTF-8, so no reply may be left out.
  std::vector<std::string> replies = replyLines(buffer.str());
  FUZZ_CHECK(buffer.flushes == static_cast<int>(replies.size()),
             std::to_string(buffer.flushes) + " flushes for " + std::to_string(replies.size()) +
                 " replies");
  FUZZ_CHECK(replies.size() == commandCount(input),
             std::to_string(replies.size()) + " replies to " + std::to_string(commandCount(input)) +
                 " commands");
  std::istringstream lines(input);
  std::string line;
  for (const std::string& reply : replies) {
    std::getline(lines, line);
    std::string fault = wireReplyFault(reply, plainAction(line));
    FUZZ_CHECK(fault.empty(), fault + " in " + reply);
  }
  return 0;
}
