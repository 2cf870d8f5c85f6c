#ifndef DASHBRIDGE_BASE_RESULT_JSON_H_
#define DASHBRIDGE_BASE_RESULT_JSON_H_

#include <nlohmann/json.hpp>

#include "base/command_result.h"

namespace dashbridge {

/// A command's result as the JSON object a controlling program reads, on the wire and
/// from the MCP tools: {"opened": true, "browser": …}, {"clicked": true}, or the report
/// with "signedIn", "inList", "loading", "view", "domains" and "actions".
nlohmann::json resultJson(const CommandResult& result);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BASE_RESULT_JSON_H_
