#ifndef DASHBRIDGE_APP_WIRE_FORMAT_H_
#define DASHBRIDGE_APP_WIRE_FORMAT_H_

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "base/action.h"
#include "base/bridge_error.h"
#include "base/command_result.h"

namespace dashbridge {

/// The longest command line, in UTF-8 bytes after repair, that is read as a command.
inline constexpr size_t kMaxCommandBytes = 255;

/// One command line with its terminator removed. Only its first bytes are kept, enough to
/// decide the length test; `tooLong` tells that more followed.
struct CommandLine {
  std::string bytes;
  bool tooLong = false;
};

/// Reads the next line, up to a line feed or the end of input, holding at most a few
/// hundred bytes whatever its length. None at end of input.
std::optional<CommandLine> readCommandLine(std::istream& in);

/// The action a command line names. Throws BridgeError::layout when the line is not a JSON object
/// or array, and BridgeError::action when it is too long or not {"action": name}.
Action parseCommand(const CommandLine& line);

/// The reply line {"ok":true,"result":…} with its line feed, or none when `result` cannot
/// be written as JSON (a text that is not UTF-8).
std::optional<std::string> successReply(const CommandResult& result);

/// The reply line {"ok":false,"reason":…} with its line feed.
std::string failureReply(BridgeError error);

}  // namespace dashbridge

#endif  // DASHBRIDGE_APP_WIRE_FORMAT_H_
