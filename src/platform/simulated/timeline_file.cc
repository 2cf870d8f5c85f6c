#include "platform/simulated/timeline_file.h"

#include <string_view>

#include "platform/simulated/world_json.h"

namespace dashbridge {
namespace {

using json = nlohmann::json;

int commandNumber(const json& step, std::string_view key, const std::string& where) {
  int command = integerOf(*find(step, key), member(where, key));
  if (command < 1) fail(member(where, key), "commands are counted from 1");
  return command;
}

WorldChange changeOf(const json& step, const std::string& where, WorldPartReader& parts) {
  WorldChange change;
  if (const json* v = find(step, "page")) change.page = parts.pageName(*v, member(where, "page"));
  if (const json* v = find(step, "trusted")) {
    change.trusted = booleanOf(*v, member(where, "trusted"));
  }
  if (const json* v = find(step, "session")) {
    change.session = parts.sessionOf(*v, member(where, "session"));
  }
  if (const json* v = find(step, "defaultBrowser")) {
    change.defaultBrowser = parts.defaultBrowserOf(*v, member(where, "defaultBrowser"));
  }
  if (const json* v = find(step, "openAccepted")) {
    change.openAccepted = booleanOf(*v, member(where, "openAccepted"));
  }
  if (const json* v = find(step, "frontmost")) {
    change.frontmost = parts.frontmostOf(*v, member(where, "frontmost"));
  }
  if (step.size() == 1) fail(where, "a step changes something");
  return change;
}

void loadingStep(Timeline& timeline, const json& step, const std::string& where,
                 WorldPartReader& parts) {
  checkKeys(step, where, {"loading", "observations"});
  std::string page = parts.pageName(*find(step, "loading"), member(where, "loading"));
  const json* observations = find(step, "observations");
  if (observations == nullptr) fail(where, "missing key \"observations\"");
  int count = integerOf(*observations, member(where, "observations"));
  if (count < 1) fail(member(where, "observations"), "a page loads for 1 observation or more");
  if (!timeline.loading.emplace(page, count).second) {
    fail(member(where, "loading"), "the page " + inQuotes(page) + " already has a loading step");
  }
}

}  // namespace

Timeline timelineOf(const json& steps, WorldPartReader& parts) {
  if (!steps.is_array()) fail("timeline", "expected a list of steps");
  Timeline timeline;
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string where = item("timeline", i);
    const json& step = steps[i];
    if (!step.is_object()) fail(where, "expected an object");
    if (step.contains("loading")) {
      loadingStep(timeline, step, where, parts);
    } else if (step.contains("beforeCommand") || step.contains("duringCommand")) {
      bool during = !step.contains("beforeCommand");
      std::string_view when = during ? "duringCommand" : "beforeCommand";
      checkKeys(
          step, where,
          {when, "page", "trusted", "session", "defaultBrowser", "openAccepted", "frontmost"});
      timeline.steps.push_back(
          {commandNumber(step, when, where), during, changeOf(step, where, parts)});
    } else {
      fail(where, "expected a step with \"beforeCommand\", \"duringCommand\" or \"loading\"");
    }
  }
  return timeline;
}

}  // namespace dashbridge
