#ifndef DASHBRIDGE_MCP_MCP_SERVER_H_
#define DASHBRIDGE_MCP_MCP_SERVER_H_

#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "binding/browser_bridge.h"
#include "mcp/protocol_revision.h"
#include "walk/website_walk.h"

namespace dashbridge {

/// The MCP server's side of one session with a client, over one bridge: it negotiates the
/// protocol revision in `initialize`, answers ping, tools/list and tools/call, and answers
/// every malformed message with the JSON-RPC error for it. Notifications are never
/// answered; none of them changes anything.
class McpSession {
 public:
  /// `beforeCommand` is called before each command a tool gives the bridge (the
  /// simulator's scripted worlds change there).
  McpSession(BrowserBridge& bridge, Pause pause, BeforeCommand beforeCommand = {});

  /// The reply line (without its line feed) to one line of the client, or none when
  /// nothing is to be answered: a notification, a response, a batch of those, a blank line.
  std::optional<std::string> answer(std::string_view line);

  /// The revision negotiated, or none before `initialize`.
  const ProtocolRevision* revision() const { return revision_; }

 private:
  std::optional<nlohmann::json> answerMessage(const nlohmann::json& message);
  nlohmann::json request(const std::string& method, const nlohmann::json& params);
  nlohmann::json serveInitialize(const nlohmann::json& params);
  nlohmann::json serveToolCall(const nlohmann::json& params);
  nlohmann::json unreadableRequest(int code, std::string_view message) const;

  BrowserBridge& bridge_;
  Pause pause_;
  BeforeCommand beforeCommand_;
  const ProtocolRevision* revision_ = nullptr;
};

/// dashbridge-mcp: one BrowserBridge over `platform`, served as an MCP server, one message
/// a line, on `in` and `out` until the end of input. Pauses run the platform's run loop.
void runMcpServer(std::istream& in, std::ostream& out, Platform& platform,
                  const BeforeCommand& beforeCommand = {});

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_MCP_SERVER_H_
