#include "app/wire_format.h"

#include <istream>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/result_json.h"
#include "platform/text.h"

namespace dashbridge {
namespace {

using Json = nlohmann::json;
using Traits = std::istream::traits_type;

// Repair never shrinks a line, so a raw line of more than this many bytes (a carriage
// return before the line feed included) is over the bound however it is repaired.
constexpr size_t kKeptBytes = kMaxCommandBytes + 1;

// The JSON reader the command channel accepts: an object or an array, nothing around it
// but JSON white space. The library stops reading at a NUL byte outside a string and
// takes a bare scalar as a document, so both are refused here.
Json readJson(const std::string& text) {
  if (text.find('\0') != std::string::npos) throw BridgeError::layout;
  Json value;
  try {
    value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  } catch (...) {
    throw BridgeError::layout;
  }
  if (!value.is_object() && !value.is_array()) throw BridgeError::layout;
  return value;
}

// Writes `reply` compactly with its keys in byte order (the library's objects are sorted
// maps) and every slash escaped, or none when a text in it is not UTF-8.
std::optional<std::string> replyLine(const Json& reply) {
  std::string text;
  try {
    text = reply.dump();
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  // A slash can only occur inside a string in JSON text, so every one is escaped.
  std::string line;
  line.reserve(text.size() + 1);
  for (char c : text) {
    if (c == '/') line += '\\';
    line += c;
  }
  line += '\n';
  return line;
}

}  // namespace

std::optional<CommandLine> readCommandLine(std::istream& in) {
  Traits::int_type c = in.get();
  if (Traits::eq_int_type(c, Traits::eof())) return std::nullopt;
  CommandLine line;
  while (!Traits::eq_int_type(c, Traits::eof()) && c != '\n') {
    if (line.bytes.size() == kKeptBytes) {
      line.tooLong = true;
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      return line;
    }
    line.bytes += Traits::to_char_type(c);
    c = in.get();
  }
  if (c == '\n' && !line.bytes.empty() && line.bytes.back() == '\r') line.bytes.pop_back();
  return line;
}

Action parseCommand(const CommandLine& line) {
  if (line.tooLong) throw BridgeError::action;
  std::string text = repairUtf8(line.bytes);
  if (text.size() > kMaxCommandBytes) throw BridgeError::action;
  Json command = readJson(text);
  if (!command.is_object()) throw BridgeError::action;
  for (const Json& value : command) {
    if (!value.is_string()) throw BridgeError::action;
  }
  if (command.size() != 1) throw BridgeError::action;
  auto member = command.begin();
  if (member.key() != "action") throw BridgeError::action;
  std::optional<Action> action = actionNamed(member.value().get_ref<const std::string&>());
  if (!action) throw BridgeError::action;
  return *action;
}

std::optional<std::string> successReply(const CommandResult& result) {
  return replyLine(Json{{"ok", true}, {"result", resultJson(result)}});
}

std::string failureReply(BridgeError error) {
  return *replyLine(Json{{"ok", false}, {"reason", std::string(reasonText(error))}});
}

}  // namespace dashbridge
