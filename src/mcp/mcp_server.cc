#include "mcp/mcp_server.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "mcp/json_text.h"
#include "mcp/tools.h"

namespace dashbridge {
namespace {

using Json = nlohmann::json;

// JSON-RPC's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;

// A request that cannot be served, answered with this error under the request's id.
struct ProtocolError {
  int code;
  std::string message;
};

constexpr std::string_view kServerName = "dashbridge-mcp";
constexpr std::string_view kServerVersion = DASHBRIDGE_VERSION;
constexpr std::string_view kInstructions =
    "dashbridge reads the user's hosting dashboard in the user's own web browser, through "
    "the desktop's accessibility interface, and presses nothing but the dashboard's "
    "navigation controls. For the full list of the user's websites, their own and those "
    "shared with them, call list_websites. The other tools are single steps: open once, "
    "observe to see the page and the actions it offers, then websites, collaborations or "
    "next_page to press one. A failed call is a tool error whose text is JSON with the "
    "reason and advice on what to do about it.";

Json errorReply(const Json& id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

bool isRequestId(const Json& id) { return id.is_string() || id.is_number_integer(); }

// A JSON-RPC text may hold white space around its value; a line of nothing else carries
// no message.
bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

McpSession::McpSession(BrowserBridge& bridge, Pause pause, BeforeCommand beforeCommand)
    : bridge_(bridge), pause_(std::move(pause)), beforeCommand_(std::move(beforeCommand)) {}

std::optional<std::string> McpSession::answer(std::string_view line) {
  if (isBlank(line)) return std::nullopt;
  // The reader stops at a NUL byte outside a string, so a line holding one is refused here.
  Json message = Json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  if (line.find('\0') != std::string_view::npos || message.is_discarded()) {
    return jsonText(unreadableRequest(kParseError, "Parse error"));
  }
  if (!message.is_array()) {
    std::optional<Json> reply = answerMessage(message);
    if (!reply) return std::nullopt;
    return jsonText(*reply);
  }
  if (revision_ == nullptr || !revision_->batches) {
    std::string why = revision_ == nullptr ? "Invalid Request: no batch before initialize"
                                           : "Invalid Request: protocol revision " +
                                                 std::string(revision_->name) + " has no batches";
    return jsonText(unreadableRequest(kInvalidRequest, why));
  }
  if (message.empty()) {
    return jsonText(unreadableRequest(kInvalidRequest, "Invalid Request: an empty batch"));
  }
  Json replies = Json::array();
  for (const Json& member : message) {
    if (std::optional<Json> reply = answerMessage(member)) replies.push_back(std::move(*reply));
  }
  if (replies.empty()) return std::nullopt;
  return jsonText(replies);
}

std::optional<Json> McpSession::answerMessage(const Json& message) {
  if (!message.is_object()) return unreadableRequest(kInvalidRequest, "Invalid Request");
  auto method = message.find("method");
  // A response: the server sends no requests, so it has nothing to answer or to match.
  if (method == message.end() && (message.contains("result") || message.contains("error"))) {
    return std::nullopt;
  }
  auto idAt = message.find("id");
  bool isRequest = idAt != message.end();
  if (isRequest && !isRequestId(*idAt)) {
    return unreadableRequest(kInvalidRequest, "Invalid Request: an id is a string or an integer");
  }
  Json id = isRequest ? *idAt : Json();
  auto refuse = [&](std::string_view why) {
    return isRequest ? errorReply(id, kInvalidRequest, why)
                     : unreadableRequest(kInvalidRequest, why);
  };
  auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0") {
    return refuse("Invalid Request: jsonrpc must be \"2.0\"");
  }
  if (method == message.end() || !method->is_string()) {
    return refuse("Invalid Request: method must be a string");
  }
  auto params = message.find("params");
  if (params != message.end() && !params->is_object() && !params->is_array()) {
    return refuse("Invalid Request: params must be an object");
  }
  // A notification: none needs anything done. A cancelled request has been answered
  // already, since each request is answered before the next line is read.
  if (!isRequest) return std::nullopt;
  if (params != message.end() && !params->is_object()) {
    return errorReply(id, kInvalidParams, "Invalid params: params must be an object");
  }
  try {
    Json result = request(method->get_ref<const std::string&>(),
                          params == message.end() ? Json::object() : *params);
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
  } catch (const ProtocolError& error) {
    return errorReply(id, error.code, error.message);
  }
}

Json McpSession::request(const std::string& method, const Json& params) {
  if (method == "initialize") return serveInitialize(params);
  if (method == "ping") return Json::object();
  if (method != "tools/list" && method != "tools/call") {
    throw ProtocolError{kMethodNotFound, "Method not found: " + method};
  }
  if (revision_ == nullptr) {
    throw ProtocolError{kInvalidRequest, "Invalid Request: send initialize first"};
  }
  if (method == "tools/call") return serveToolCall(params);
  if (params.contains("cursor")) {
    throw ProtocolError{kInvalidParams, "Invalid params: the tool list has no pages"};
  }
  return toolList(*revision_);
}

Json McpSession::serveInitialize(const Json& params) {
  if (revision_ != nullptr) {
    throw ProtocolError{kInvalidRequest, "Invalid Request: the session is initialized"};
  }
  auto requested = params.find("protocolVersion");
  if (requested == params.end() || !requested->is_string()) {
    throw ProtocolError{kInvalidParams, "Invalid params: protocolVersion must be a string"};
  }
  for (const char* member : {"capabilities", "clientInfo"}) {
    if (!params.contains(member) || !params[member].is_object()) {
      throw ProtocolError{kInvalidParams,
                          "Invalid params: " + std::string(member) + " must be an object"};
    }
  }
  revision_ = &negotiateRevision(requested->get_ref<const std::string&>());
  return {{"protocolVersion", revision_->name},
          {"capabilities", {{"tools", Json::object()}}},
          {"serverInfo", {{"name", kServerName}, {"version", kServerVersion}}},
          {"instructions", kInstructions}};
}

Json McpSession::serveToolCall(const Json& params) {
  auto name = params.find("name");
  if (name == params.end() || !name->is_string()) {
    throw ProtocolError{kInvalidParams, "Invalid params: name must be a string"};
  }
  const std::string& toolName = name->get_ref<const std::string&>();
  const Tool* tool = findTool(toolName);
  if (tool == nullptr) throw ProtocolError{kInvalidParams, "Unknown tool: " + toolName};
  auto arguments = params.find("arguments");
  if (arguments != params.end() && !arguments->is_object()) {
    throw ProtocolError{kInvalidParams, "Invalid params: arguments must be an object"};
  }
  if (arguments != params.end() && !arguments->empty()) {
    if (revision_->argumentErrorsAsToolErrors) return argumentsRefused(*tool);
    throw ProtocolError{kInvalidParams, "Invalid params: " + toolName + " takes no arguments"};
  }
  return callTool(*tool, bridge_, pause_, *revision_, beforeCommand_);
}

Json McpSession::unreadableRequest(int code, std::string_view message) const {
  const ProtocolRevision& revision = revision_ ? *revision_ : kProtocolRevisions.front();
  Json reply = {{"jsonrpc", "2.0"}, {"error", {{"code", code}, {"message", message}}}};
  if (!revision.unreadableIdOmitted) reply["id"] = nullptr;
  return reply;
}

void runMcpServer(std::istream& in, std::ostream& out, Platform& platform,
                  const BeforeCommand& beforeCommand) {
  BrowserBridge bridge(platform);
  McpSession session(
      bridge, [&platform](double seconds) { platform.runLoop.runFor(seconds); }, beforeCommand);
  std::string line;
  while (std::getline(in, line)) {
    std::optional<std::string> reply;
    try {
      reply = session.answer(line);
    } catch (...) {
      // Building even an error reply ran out of memory: the message goes unanswered.
      continue;
    }
    if (!reply) continue;
    *reply += '\n';
    out.write(reply->data(), static_cast<std::streamsize>(reply->size()));
    out.flush();
  }
}

}  // namespace dashbridge
