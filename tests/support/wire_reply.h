#ifndef DASHBRIDGE_TESTS_SUPPORT_WIRE_REPLY_H_
#define DASHBRIDGE_TESTS_SUPPORT_WIRE_REPLY_H_

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Checks of the bridge's output against the wire form, for tests and fuzzers that drive
// the command loop with input nobody wrote by hand.

namespace dashbridge {

/// How many commands `input` holds by the wire rules: one per line feed, and one for a
/// last line that ends without a line feed; the empty input holds none.
inline size_t commandCount(std::string_view input) {
  size_t count = static_cast<size_t>(std::count(input.begin(), input.end(), '\n'));
  if (!input.empty() && input.back() != '\n') ++count;
  return count;
}

/// The reply lines of `output`, each with its line feed removed. A last piece without a
/// line feed is kept as a line of its own, so wireReplyFault() refuses it.
inline std::vector<std::string> replyLines(std::string_view output) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(std::string(output.substr(start)) + "<no line feed>");
      break;
    }
    lines.emplace_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

/// The action of a command line written exactly {"action":"<name>"} (a carriage return
/// at its end allowed), or "" for any other line.
inline std::string plainAction(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  for (const char* name : {"open", "observe", "websites", "collaborations", "next-page"}) {
    if (line == std::string("{\"action\":\"") + name + "\"}") return name;
  }
  return "";
}

namespace wire_reply_detail {

using Json = nlohmann::json;

// The written form of `value`: compact, keys sorted, every slash escaped.
inline std::string writtenForm(const Json& value) {
  std::string written;
  for (char c : value.dump()) {
    if (c == '/') written += '\\';
    written += c;
  }
  return written;
}

inline bool isTextList(const Json& value) {
  return value.is_array() &&
         std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
}

inline std::set<std::string> keysOf(const Json& object) {
  std::set<std::string> keys;
  for (auto member = object.begin(); member != object.end(); ++member) {
    keys.insert(member.key());
  }
  return keys;
}

// Why `result` is not the report of "observe", or "".
inline std::string reportFault(const Json& result) {
  for (const char* flag : {"inList", "loading", "signedIn"}) {
    if (!result.at(flag).is_boolean()) return std::string(flag) + " is not a boolean";
  }
  const Json& view = result.at("view");
  if (!view.is_string() || (view != "owned" && view != "collaborations" && view != "unknown")) {
    return "view is not one of the three views";
  }
  const Json& domains = result.at("domains");
  if (!isTextList(domains)) return "domains is not a list of texts";
  for (size_t i = 1; i < domains.size(); ++i) {
    if (!(domains[i - 1].get_ref<const std::string&>() <
          domains[i].get_ref<const std::string&>())) {
      return "domains are not sorted and distinct";
    }
  }
  const Json& actions = result.at("actions");
  if (!isTextList(actions)) return "actions is not a list of texts";
  constexpr std::array<std::string_view, 3> kOrder = {"websites", "collaborations", "next-page"};
  size_t next = 0;
  for (const Json& action : actions) {
    std::string_view name = action.get_ref<const std::string&>();
    while (next < kOrder.size() && kOrder[next] != name) ++next;
    if (next == kOrder.size()) return "actions are not a part of the fixed order";
    ++next;
  }
  bool inList = result.at("inList").get<bool>();
  bool signedIn = result.at("signedIn").get<bool>();
  if (signedIn && !inList) return "signed in outside the website lists";
  for (const Json& action : actions) {
    if (action == "websites" && inList) return "websites offered on a website list";
    if (action != "websites" && !signedIn) return "a list action offered signed out";
  }
  return "";
}

}  // namespace wire_reply_detail

/// Why `line` (without its line feed) is not one reply in the wire form, or "" when it
/// is: compact JSON with sorted keys and escaped slashes, {"ok":false,"reason":…} with one
/// of the ten reasons, or {"ok":true,"result":…} with the result of "open", of a press or
/// of "observe". When `action` is given, a result must be that action's.
inline std::string wireReplyFault(std::string_view line, std::string_view action = {}) {
  using wire_reply_detail::Json;
  const Json reply = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (reply.is_discarded()) return "not JSON";
  if (wire_reply_detail::writtenForm(reply) != line) return "not in the written form";
  if (!reply.is_object() || reply.size() != 2 || !reply.contains("ok") ||
      !reply.at("ok").is_boolean()) {
    return "not an object of two members with a boolean \"ok\"";
  }
  if (!reply.at("ok").get<bool>()) {
    if (!reply.contains("reason") || !reply.at("reason").is_string()) {
      return "a failure without a text \"reason\"";
    }
    static const std::set<std::string> kReasons = {
        "permission", "browserUnavailable", "browserChanged", "focus", "signIn", "closed",
        "layout",     "ambiguous",          "limit",          "action"};
    if (!kReasons.contains(reply.at("reason").get<std::string>())) return "unknown reason";
    return "";
  }
  if (!reply.contains("result") || !reply.at("result").is_object()) {
    return "a success without an object \"result\"";
  }
  const Json& result = reply.at("result");
  std::set<std::string> keys = wire_reply_detail::keysOf(result);
  std::string_view resultOf;
  if (keys == std::set<std::string>{"browser", "opened"}) {
    if (!result.at("browser").is_string() || result.at("opened") != true) return "bad open result";
    resultOf = "open";
  } else if (keys == std::set<std::string>{"clicked"}) {
    if (result.at("clicked") != true) return "bad press result";
    resultOf = "press";
  } else if (keys ==
             std::set<std::string>{"actions", "domains", "inList", "loading", "signedIn", "view"}) {
    std::string fault = wire_reply_detail::reportFault(result);
    if (!fault.empty()) return "bad report: " + fault;
    resultOf = "observe";
  } else {
    return "a result of unknown keys";
  }
  if (!action.empty()) {
    std::string_view expected =
        action == "open" || action == "observe" ? action : std::string_view("press");
    if (resultOf != expected) return "the result of another action";
  }
  return "";
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_SUPPORT_WIRE_REPLY_H_
