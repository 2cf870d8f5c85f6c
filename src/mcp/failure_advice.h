#ifndef DASHBRIDGE_MCP_FAILURE_ADVICE_H_
#define DASHBRIDGE_MCP_FAILURE_ADVICE_H_

#include <string_view>

#include "base/bridge_error.h"
#include "walk/website_walk.h"

namespace dashbridge {

/// What a failure with this reason means, and what the controlling program should do.
std::string_view adviceFor(BridgeError error);

/// What a stop of the website walk means, and what the controlling program should do.
std::string_view adviceFor(WalkStop stop);

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_FAILURE_ADVICE_H_
