#include "app/command_loop.h"

#include <optional>
#include <ostream>
#include <string>

#include "app/wire_format.h"
#include "base/bridge_error.h"
#include "binding/browser_bridge.h"
#include "observe/run_command.h"

namespace dashbridge {
namespace {

// The reply to one line, or none when it cannot be written.
std::optional<std::string> replyTo(const CommandLine& line, const Dispatch& dispatch) {
  try {
    return successReply(dispatch(parseCommand(line)));
  } catch (...) {
    return failureReply(failureReason(std::current_exception()));
  }
}

}  // namespace

void runCommands(std::istream& in, std::ostream& out, const Dispatch& dispatch,
                 const BeforeCommand& beforeCommand) {
  while (std::optional<CommandLine> line = readCommandLine(in)) {
    if (beforeCommand) beforeCommand();
    std::optional<std::string> reply;
    try {
      reply = replyTo(*line, dispatch);
    } catch (...) {
      // Building even the failure reply ran out of memory: the command goes unanswered.
      continue;
    }
    if (!reply) continue;
    out.write(reply->data(), static_cast<std::streamsize>(reply->size()));
    out.flush();
  }
}

void runBridge(std::istream& in, std::ostream& out, Platform& platform,
               const BeforeCommand& beforeCommand) {
  BrowserBridge bridge(platform);
  runCommands(
      in, out, [&bridge](Action action) { return runCommand(bridge, action); }, beforeCommand);
}

}  // namespace dashbridge
