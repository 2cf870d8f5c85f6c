#ifndef DASHBRIDGE_MCP_TOOLS_H_
#define DASHBRIDGE_MCP_TOOLS_H_

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "base/action.h"
#include "binding/browser_bridge.h"
#include "mcp/protocol_revision.h"
#include "walk/website_walk.h"

namespace dashbridge {

/// One tool of dashbridge-mcp: a command of the bridge, or the website walk.
struct Tool {
  std::string_view name;
  std::string_view title;
  std::string_view description;
  /// The bridge's action the tool carries out; none for the website walk.
  std::optional<Action> action;
  bool readOnly;
  bool idempotent;
  /// The JSON Schema of the tool's structured result, as JSON text.
  std::string_view outputSchema;
};

/// The tool named `name`, or none.
const Tool* findTool(std::string_view name);

/// The tools as tools/list gives them in `revision`: {"tools": [...]}.
nlohmann::json toolList(const ProtocolRevision& revision);

/// Carries out `tool` on `bridge` and gives the tools/call result: the bridge's reply as
/// structured content and as JSON text, or a tool error with the reason and advice, which
/// for the walk also holds the websites it read. `hooks` are the walk's; a bridge command
/// uses only their beforeCommand. `browserStarting` tells whether the browser was opened in
/// this session and has not been found in front since, and is brought up to date.
nlohmann::json callTool(const Tool& tool, BrowserBridge& bridge, const WalkHooks& hooks,
                        const ProtocolRevision& revision, bool& browserStarting);

/// The tool error for a call made while another one runs.
nlohmann::json busyRefusal(const Tool& tool);

/// The tool error for a call of `tool` with arguments, which no tool takes.
nlohmann::json argumentsRefused(const Tool& tool);

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_TOOLS_H_
