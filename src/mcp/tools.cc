#include "mcp/tools.h"

#include <array>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

#include "base/bridge_error.h"
#include "base/result_json.h"
#include "mcp/failure_advice.h"
#include "mcp/json_text.h"
#include "observe/run_command.h"

namespace dashbridge {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kPressSchema = R"({"type": "object",
  "properties": {"clicked": {"type": "boolean", "const": true}},
  "required": ["clicked"], "additionalProperties": false})";

constexpr std::string_view kPressNote =
    " Returns {\"clicked\": true} once the press is delivered, without waiting for the new "
    "page: call observe to see it.";

const std::array<Tool, 6> kTools = {{
    {"open", "Open the dashboard",
     "Launches the user's default web browser on the hosting provider's customer dashboard. "
     "Returns {\"opened\": true, \"browser\": the browser's identifier}. It does not wait for "
     "the browser to start or the page to load, and succeeds once: a second call fails with "
     "\"action\".",
     Action::open, false, false,
     R"({"type": "object",
       "properties": {"opened": {"type": "boolean", "const": true},
                      "browser": {"type": "string"}},
       "required": ["opened", "browser"], "additionalProperties": false})"},
    {"observe", "Observe the dashboard",
     "Reads the dashboard page that the browser shows and reports it, changing nothing: "
     "signedIn (the page is a website list with both list controls), inList (the page is one "
     "of the two website lists), loading, view (\"owned\", \"collaborations\" or "
     "\"unknown\"), domains (the websites listed on this page, sorted) and actions (the "
     "navigation controls that can be pressed now, of \"websites\", \"collaborations\" and "
     "\"next-page\"). A page the bridge does not fully understand is refused, never reported "
     "in part.",
     Action::observe, true, true,
     R"({"type": "object",
       "properties": {
         "signedIn": {"type": "boolean"}, "inList": {"type": "boolean"},
         "loading": {"type": "boolean"},
         "view": {"type": "string", "enum": ["owned", "collaborations", "unknown"]},
         "domains": {"type": "array", "items": {"type": "string"}},
         "actions": {"type": "array", "items": {"type": "string",
                     "enum": ["websites", "collaborations", "next-page"]}}},
       "required": ["signedIn", "inList", "loading", "view", "domains", "actions"],
       "additionalProperties": false})"},
    {"websites", "Go to the own website list",
     "Presses the \"Websites\" entry of the site navigation, which leads to the user's own "
     "website list. Offered (\"websites\" in observe's actions) on a dashboard page that is "
     "not a website list.",
     Action::websites, false, true, kPressSchema},
    {"collaborations", "Go to the collaborations list",
     "Presses the \"Collaborations\" tab of a website list, which leads to the first page of "
     "the websites shared with the user. Offered while the browser shows a website list and "
     "the user is signed in.",
     Action::collaborations, false, true, kPressSchema},
    {"next_page", "Go to the next page of the list",
     "Presses the next-page control of the website list shown. Offered (\"next-page\" in "
     "observe's actions) while the list has a next page.",
     Action::nextPage, false, false, kPressSchema},
    // The walk's description is walkDescription(), which states the walk's bounds.
    {"list_websites", "List all websites", "", std::nullopt, false, false,
     R"({"type": "object",
       "properties": {"owned": {"type": "array", "items": {"type": "string"}},
                      "collaborations": {"type": "array", "items": {"type": "string"}},
                      "reason": {"type": "string"}, "advice": {"type": "string"},
                      "list": {"type": "string", "enum": ["owned", "collaborations"]},
                      "pagesRead": {"type": "integer", "minimum": 0}},
       "required": ["owned", "collaborations"], "additionalProperties": false})"},
}};

std::string walkDescription() {
  std::ostringstream pause;
  pause << kSettlePauseSeconds;
  return "Reads the user's whole website list and then the whole collaborations list in one "
         "call: opens the browser when open has not been called and waits for it, goes to the "
         "own list (pressing \"websites\" unless the own list is shown, which it then reads "
         "from the page shown on), reads it page by page with next-page, then presses "
         "\"collaborations\" and reads that list the same way. It presses no other control. "
         "Returns {\"owned\": [...], \"collaborations\": [...]}, each in page order. After "
         "opening and after each press it observes up to " +
         std::to_string(kSettleObservations) + " times, " + pause.str() +
         " seconds apart, until the page it expects has loaded; it reads at most " +
         std::to_string(kMaxListPages) +
         " pages of a list. With a progress token it reports progress after each page and "
         "each pause. When it cannot go on it stops with a tool error giving the reason, the "
         "list it was reading, how many of that list's pages it had read, and the websites of "
         "the pages read until then.";
}

Json toolDescription(const Tool& tool, const ProtocolRevision& revision) {
  std::string text = tool.action ? std::string(tool.description) : walkDescription();
  if (tool.outputSchema == kPressSchema) text += kPressNote;
  Json description = {
      {"name", tool.name},
      {"description", text},
      {"inputSchema",
       {{"type", "object"}, {"properties", Json::object()}, {"additionalProperties", false}}},
  };
  if (revision.toolAnnotations) {
    // Every tool reaches the browser and the dashboard's web service, and none deletes or
    // changes anything of the user's: a press only navigates.
    description["annotations"] = {{"title", tool.title},
                                  {"readOnlyHint", tool.readOnly},
                                  {"destructiveHint", false},
                                  {"idempotentHint", tool.idempotent},
                                  {"openWorldHint", true}};
  }
  if (revision.structuredResults) {
    description["title"] = tool.title;
    description["outputSchema"] = Json::parse(tool.outputSchema);
  }
  return description;
}

Json toolResult(Json structured, const ProtocolRevision& revision) {
  Json result = {{"content", Json::array({{{"type", "text"}, {"text", jsonText(structured)}}})}};
  if (revision.structuredResults) result["structuredContent"] = std::move(structured);
  return result;
}

Json toolError(const Json& detail) {
  return {{"content", Json::array({{{"type", "text"}, {"text", jsonText(detail)}}})},
          {"isError", true}};
}

Json failureDetail(BridgeError error, const FailureContext& context) {
  return {{"reason", reasonText(error)}, {"advice", adviceFor(error, context)}};
}

std::string_view reasonOf(const WalkStopped& stopped) {
  return std::visit(
      [](auto reason) {
        if constexpr (std::is_same_v<decltype(reason), BridgeError>) {
          return reasonText(reason);
        } else {
          return walkStopText(reason);
        }
      },
      stopped.reason);
}

// A stopped walk's error carries the websites it read, also as structured content where
// the revision has it: the result's schema allows the reason beside the lists.
Json walkResult(const WalkOutcome& outcome, const ProtocolRevision& revision,
                const FailureContext& context) {
  if (const auto* lists = std::get_if<WebsiteLists>(&outcome)) {
    return toolResult({{"owned", lists->owned}, {"collaborations", lists->collaborations}},
                      revision);
  }
  const auto& stopped = std::get<WalkStopped>(outcome);
  Json detail = {{"reason", reasonOf(stopped)},    {"advice", adviceFor(stopped, context)},
                 {"list", viewName(stopped.list)}, {"pagesRead", stopped.pagesRead},
                 {"owned", stopped.read.owned},    {"collaborations", stopped.read.collaborations}};
  Json result = toolError(detail);
  if (revision.structuredResults) result["structuredContent"] = std::move(detail);
  return result;
}

// Whether a refusal can come from a browser that is still starting.
bool startingRefusal(BridgeError error) {
  return error == BridgeError::focus || error == BridgeError::permission;
}

}  // namespace

const Tool* findTool(std::string_view name) {
  for (const Tool& tool : kTools) {
    if (tool.name == name) return &tool;
  }
  return nullptr;
}

nlohmann::json toolList(const ProtocolRevision& revision) {
  Json tools = Json::array();
  for (const Tool& tool : kTools) tools.push_back(toolDescription(tool, revision));
  return {{"tools", std::move(tools)}};
}

nlohmann::json callTool(const Tool& tool, BrowserBridge& bridge, const WalkHooks& hooks,
                        const ProtocolRevision& revision, bool& browserStarting) {
  const FailureContext context{tool.name, bridge.opened(), browserStarting};
  // Starting from an open of this call or an earlier one, until a call finds it in front.
  auto stillStarting = [&](bool refusedAsStarting) {
    browserStarting =
        (browserStarting || (!context.opened && bridge.opened())) && refusedAsStarting;
  };
  try {
    if (!tool.action) {
      WalkOutcome outcome = walkWebsites(bridge, hooks);
      const auto* stopped = std::get_if<WalkStopped>(&outcome);
      const auto* error = stopped ? std::get_if<BridgeError>(&stopped->reason) : nullptr;
      stillStarting(error && startingRefusal(*error) && stopped->list == View::owned &&
                    stopped->pagesRead == 0);
      return walkResult(outcome, revision, context);
    }
    if (hooks.beforeCommand) hooks.beforeCommand();
    CommandResult result = runCommand(bridge, *tool.action);
    stillStarting(tool.action == Action::open);
    return toolResult(resultJson(result), revision);
  } catch (...) {
    BridgeError error = failureReason(std::current_exception());
    stillStarting(startingRefusal(error));
    return toolError(failureDetail(error, context));
  }
}

nlohmann::json busyRefusal(const Tool& tool) {
  return toolError({{"reason", "busy"},
                    {"advice",
                     "Another tool call is running, and the server carries out one at "
                     "a time: wait for its result, then call " +
                         std::string(tool.name) + " again."}});
}

nlohmann::json argumentsRefused(const Tool& tool) {
  return toolError({{"reason", reasonText(BridgeError::action)},
                    {"advice", std::string(tool.name) + " takes no arguments: call it with an "
                                                        "empty arguments object or none."}});
}

}  // namespace dashbridge
