#ifndef DASHBRIDGE_APP_COMMAND_LOOP_H_
#define DASHBRIDGE_APP_COMMAND_LOOP_H_

#include <functional>
#include <iosfwd>

#include "base/action.h"
#include "base/before_command.h"
#include "base/command_result.h"
#include "platform/platform.h"

namespace dashbridge {

/// Carries out one valid action and returns its result, or throws.
using Dispatch = std::function<CommandResult(Action action)>;

/// Answers every command line of `in` with one reply line on `out`, flushed before the
/// next line is read, until the end of input. A BridgeError becomes its reason, any other
/// failure "layout"; nothing thrown leaves the loop.
void runCommands(std::istream& in, std::ostream& out, const Dispatch& dispatch,
                 const BeforeCommand& beforeCommand = {});

/// The bridge process: builds the one BrowserBridge on `platform`, then serves `in`.
void runBridge(std::istream& in, std::ostream& out, Platform& platform,
               const BeforeCommand& beforeCommand = {});

}  // namespace dashbridge

#endif  // DASHBRIDGE_APP_COMMAND_LOOP_H_
