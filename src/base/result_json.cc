#include "base/result_json.h"

#include <string>
#include <vector>

namespace dashbridge {
namespace {

using Json = nlohmann::json;

Json toJson(const OpenResult& open) { return {{"opened", true}, {"browser", open.browser}}; }

Json toJson(const PressResult&) { return {{"clicked", true}}; }

Json toJson(const PageReport& report) {
  Json actions = Json::array();
  for (Action action : report.actions) actions.push_back(actionName(action));
  return {{"signedIn", report.signedIn}, {"inList", report.inList},
          {"loading", report.loading},   {"view", viewName(report.view)},
          {"domains", report.domains},   {"actions", std::move(actions)}};
}

}  // namespace

nlohmann::json resultJson(const CommandResult& result) {
  return std::visit([](const auto& r) { return toJson(r); }, result);
}

}  // namespace dashbridge
