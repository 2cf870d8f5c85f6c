#include "mcp/mcp_server.h"

#include <cmath>
#include <nlohmann/json.hpp>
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
    "reason and advice on what to do about it. The server carries out one tool call at a "
    "time and refuses another one meanwhile.";

Json errorReply(const Json& id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

bool isRequestId(const Json& id) { return id.is_string() || id.is_number_integer(); }

// A JSON-RPC text may hold white space around its value; a line of nothing else carries
// no message.
bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The walk's pauses are cut into slices this long, so that a cancellation stops it soon.
constexpr double kPauseSliceSeconds = 0.05;

// Why `line` is beyond the bounds of a message, counted without parsing it; none when it
// is within them. Brackets and commas inside strings do not count; a line that is no JSON
// may count wrong, and the parse refuses it anyway.
std::optional<std::string> beyondBounds(std::string_view line) {
  int depth = 0;
  std::size_t values = 0;
  bool inString = false;
  for (size_t at = 0; at < line.size(); ++at) {
    char c = line[at];
    if (inString) {
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxMessageDepth) {
        return "Invalid Request: a message nests at most " + std::to_string(kMaxMessageDepth) +
               " levels deep";
      }
      ++values;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',') {
      ++values;
    }
    if (values > kMaxMessageValues) {
      return "Invalid Request: a message holds at most " + std::to_string(kMaxMessageValues) +
             " values";
    }
  }
  return std::nullopt;
}

// The progress token of a request, when its params carry one.
const Json* progressToken(const Json& params) {
  auto meta = params.find("_meta");
  if (meta == params.end() || !meta->is_object()) return nullptr;
  auto token = meta->find("progressToken");
  if (token == meta->end() || !(token->is_string() || token->is_number())) return nullptr;
  return &*token;
}

std::string progressMessage(const WalkProgress& progress) {
  std::string text = progress.list == View::owned ? "own list" : "collaborations list";
  text += ": " + std::to_string(progress.pagesRead) +
          (progress.pagesRead == 1 ? " page read" : " pages read");
  if (progress.observation > 0) {
    text += ", waiting for page " + std::to_string(progress.pagesRead + 1) + " (observation " +
            std::to_string(progress.observation) + " of " + std::to_string(kSettleObservations) +
            ")";
  }
  return text;
}

}  // namespace

McpSession::McpSession(BrowserBridge& bridge, Pause pause, BeforeCommand beforeCommand,
                       CallLink link)
    : bridge_(bridge),
      pause_(std::move(pause)),
      beforeCommand_(std::move(beforeCommand)),
      link_(std::move(link)) {}

std::optional<std::string> McpSession::answer(std::string_view line) {
  return answerLine(line, false);
}

std::optional<std::string> McpSession::answerBesideCall(std::string_view line) {
  return answerLine(line, true);
}

std::string McpSession::answerTooLong() const {
  return jsonText(unreadableRequest(
      kInvalidRequest,
      "Invalid Request: a message is at most " + std::to_string(kMaxMessageBytes) + " bytes"));
}

std::optional<std::string> McpSession::answerLine(std::string_view line, bool besideCall) {
  if (isBlank(line)) return std::nullopt;
  if (std::optional<std::string> why = beyondBounds(line)) {
    return jsonText(unreadableRequest(kInvalidRequest, *why));
  }
  // The reader stops at a NUL byte outside a string, so a line holding one is refused here.
  Json message = Json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  if (line.find('\0') != std::string_view::npos || message.is_discarded()) {
    return jsonText(unreadableRequest(kParseError, "Parse error"));
  }
  if (!message.is_array()) {
    std::optional<Json> reply = answerMessage(message, besideCall);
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
  if (message.size() > kMaxBatchMessages) {
    return jsonText(unreadableRequest(kInvalidRequest, "Invalid Request: a batch holds at most " +
                                                           std::to_string(kMaxBatchMessages) +
                                                           " messages"));
  }
  Json replies = Json::array();
  for (const Json& member : message) {
    if (std::optional<Json> reply = answerMessage(member, besideCall)) {
      replies.push_back(std::move(*reply));
    }
  }
  if (replies.empty()) return std::nullopt;
  return jsonText(replies);
}

std::optional<Json> McpSession::answerMessage(const Json& message, bool besideCall) {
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
  static const Json kNoParams = Json::object();
  const Json& given = params == message.end() ? kNoParams : *params;
  // A notification: only a cancellation needs anything done.
  if (!isRequest) {
    if (*method == "notifications/cancelled" && given.is_object()) cancel(given);
    return std::nullopt;
  }
  if (!given.is_object()) {
    return errorReply(id, kInvalidParams, "Invalid params: params must be an object");
  }
  try {
    std::optional<Json> result =
        request(id, method->get_ref<const std::string&>(), given, besideCall);
    if (!result) return std::nullopt;
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(*result)}};
  } catch (const ProtocolError& error) {
    return errorReply(id, error.code, error.message);
  }
}

std::optional<Json> McpSession::request(const Json& id, const std::string& method,
                                        const Json& params, bool besideCall) {
  if (method == "initialize") return serveInitialize(params);
  if (method == "ping") return Json::object();
  if (method != "tools/list" && method != "tools/call") {
    throw ProtocolError{kMethodNotFound, "Method not found: " + method};
  }
  if (revision_ == nullptr) {
    throw ProtocolError{kInvalidRequest, "Invalid Request: send initialize first"};
  }
  if (method == "tools/call") return serveToolCall(id, params, besideCall);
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

std::optional<Json> McpSession::serveToolCall(const Json& id, const Json& params, bool besideCall) {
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
  if (besideCall) return busyRefusal(*tool);
  beginCall(id);
  // Ended however the call ends, and before its result is sent, so that a call the client
  // makes once it has the result is carried out.
  struct CallEnd {
    McpSession& session;
    ~CallEnd() { session.endCall(); }
  } callEnd{*this};
  Json result = runTool(*tool, params);
  // A cancelled request is not answered.
  if (cancelled_) return std::nullopt;
  return result;
}

void McpSession::beginCall(const Json& id) {
  {
    std::lock_guard lock(callMutex_);
    runningCall_ = jsonText(id);
    cancelled_ = false;
  }
  if (link_.callRunning) link_.callRunning(true);
}

void McpSession::endCall() {
  {
    std::lock_guard lock(callMutex_);
    runningCall_.reset();
  }
  if (link_.callRunning) link_.callRunning(false);
}

Json McpSession::runTool(const Tool& tool, const Json& params) {
  const Json* token = progressToken(params);
  int progress = 0;
  WalkHooks hooks;
  hooks.beforeCommand = beforeCommand_;
  hooks.cancelled = [this] { return cancelled_.load(); };
  hooks.pause = [this](double seconds) {
    int slices = static_cast<int>(std::ceil(seconds / kPauseSliceSeconds));
    for (int slice = 0; slice < slices && !cancelled_; ++slice) pause_(seconds / slices);
  };
  if (token != nullptr && link_.send) {
    hooks.progress = [&](const WalkProgress& at) {
      Json notification = {{"jsonrpc", "2.0"},
                           {"method", "notifications/progress"},
                           {"params", {{"progressToken", *token}, {"progress", ++progress}}}};
      if (revision_->progressMessages) {
        notification["params"]["message"] = progressMessage(at);
      }
      link_.send(jsonText(notification));
    };
  }
  return callTool(tool, bridge_, hooks, *revision_, browserStarting_);
}

void McpSession::cancel(const Json& params) {
  auto requestId = params.find("requestId");
  if (requestId == params.end() || !isRequestId(*requestId)) return;
  std::lock_guard lock(callMutex_);
  if (runningCall_ == jsonText(*requestId)) cancelled_ = true;
}

Json McpSession::unreadableRequest(int code, std::string_view message) const {
  const ProtocolRevision& revision = revision_ ? *revision_ : kProtocolRevisions.front();
  Json reply = {{"jsonrpc", "2.0"}, {"error", {{"code", code}, {"message", message}}}};
  if (!revision.unreadableIdOmitted) reply["id"] = nullptr;
  return reply;
}

}  // namespace dashbridge
