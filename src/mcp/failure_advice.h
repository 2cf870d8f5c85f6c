#ifndef DASHBRIDGE_MCP_FAILURE_ADVICE_H_
#define DASHBRIDGE_MCP_FAILURE_ADVICE_H_

#include <string_view>

#include "base/bridge_error.h"
#include "walk/website_walk.h"

namespace dashbridge {

/// What the advice for a failed tool call depends on besides the reason.
struct FailureContext {
  /// The tool's name.
  std::string_view tool;
  /// The bridge had opened the browser before the call.
  bool opened = false;
  /// The browser was opened in this session and no page has been read since, so it may
  /// still be starting.
  bool browserStarting = false;
};

/// What a failure with this reason means, and what the controlling program should do.
std::string_view adviceFor(BridgeError error);

/// The advice for `error` where `context` tells more than the reason: "open" not called
/// yet or called before, a browser that may still be starting.
std::string_view adviceFor(BridgeError error, const FailureContext& context);

/// What a stop of the website walk means, and what the controlling program should do.
std::string_view adviceFor(WalkStop stop);

/// The advice for the walk that stopped so, in `context`.
std::string_view adviceFor(const WalkStopped& stopped, const FailureContext& context);

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_FAILURE_ADVICE_H_
