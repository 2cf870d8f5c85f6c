#ifndef DASHBRIDGE_MCP_MCP_SERVER_H_
#define DASHBRIDGE_MCP_MCP_SERVER_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "binding/browser_bridge.h"
#include "mcp/protocol_revision.h"
#include "walk/website_walk.h"

namespace dashbridge {

struct Tool;

/// The longest message the server reads: a longer line is answered with an error and
/// skipped.
inline constexpr std::size_t kMaxMessageBytes = 1024 * 1024;
/// The deepest a message nests arrays and objects, and the most values it holds (counted
/// as its arrays, objects and the commas between members): a message beyond them is
/// answered with an error and never parsed. The parse of one costs about a hundred bytes
/// a value, so two messages held at once stay small whatever their length.
inline constexpr int kMaxMessageDepth = 64;
inline constexpr std::size_t kMaxMessageValues = 10000;
/// The most messages a batch holds, where the revision has batches: the answers to a
/// longer one would need far more memory than the batch.
inline constexpr std::size_t kMaxBatchMessages = 100;

/// How a session reaches the server around it while a tool call runs.
struct CallLink {
  /// Sends one message line (without its line feed) at once: a progress notification.
  std::function<void(const std::string& line)> send;
  /// Told on the bridge's thread as a tool call begins (true) and once it has ended
  /// (false), so that the server reads on meanwhile and answers with answerBesideCall.
  std::function<void(bool running)> callRunning;
};

/// The MCP server's side of one session with a client, over one bridge: it negotiates the
/// protocol revision in `initialize`, answers ping, tools/list and tools/call, and answers
/// every malformed message with the JSON-RPC error for it. Of the notifications only
/// notifications/cancelled does anything: it stops the tool call it names, which is then
/// not answered.
class McpSession {
 public:
  /// `beforeCommand` is called before each command a tool gives the bridge (the
  /// simulator's scripted worlds change there).
  McpSession(BrowserBridge& bridge, Pause pause, BeforeCommand beforeCommand = {},
             CallLink link = {});

  /// The reply line (without its line feed) to one line of the client, or none when
  /// nothing is to be answered: a notification, a response, a batch of those, a blank line,
  /// a cancelled tool call. Carries out tool calls; called on the bridge's thread.
  std::optional<std::string> answer(std::string_view line);

  /// As answer, for a line read while a tool call runs on the bridge's thread: carries out
  /// nothing, refuses another tool call, and cancels the running one when asked.
  std::optional<std::string> answerBesideCall(std::string_view line);

  /// The reply to a line longer than kMaxMessageBytes.
  std::string answerTooLong() const;

  /// Whether the client cancelled the tool call that runs, or ran last.
  bool callCancelled() const { return cancelled_; }

  /// The revision negotiated, or none before `initialize`.
  const ProtocolRevision* revision() const { return revision_; }

 private:
  std::optional<std::string> answerLine(std::string_view line, bool besideCall);
  std::optional<nlohmann::json> answerMessage(const nlohmann::json& message, bool besideCall);
  std::optional<nlohmann::json> request(const nlohmann::json& id, const std::string& method,
                                        const nlohmann::json& params, bool besideCall);
  nlohmann::json serveInitialize(const nlohmann::json& params);
  std::optional<nlohmann::json> serveToolCall(const nlohmann::json& id,
                                              const nlohmann::json& params, bool besideCall);
  void beginCall(const nlohmann::json& id);
  void endCall();
  nlohmann::json runTool(const Tool& tool, const nlohmann::json& params);
  void cancel(const nlohmann::json& params);
  nlohmann::json unreadableRequest(int code, std::string_view message) const;

  BrowserBridge& bridge_;
  Pause pause_;
  BeforeCommand beforeCommand_;
  CallLink link_;
  // Changed only by initialize, which a running tool call rules out: read by both threads.
  const ProtocolRevision* revision_ = nullptr;
  bool browserStarting_ = false;
  // The request id of the running tool call, which a cancellation names, and whether it
  // was cancelled: set by the bridge's thread, cancelled from the other.
  std::mutex callMutex_;
  std::optional<std::string> runningCall_;
  std::atomic<bool> cancelled_ = false;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_MCP_SERVER_H_
