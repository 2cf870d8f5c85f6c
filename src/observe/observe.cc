#include "binding/browser_bridge.h"
#include "observe/actions.h"
#include "observe/observation.h"
#include "observe/report.h"

namespace dashbridge {

ResultDictionary BrowserBridge::observe(std::string_view action) {
  Observation observation = observePage(*this);
  std::vector<std::string> actions = availableActions(observation);
  if (action == "observe") return report(observation, actions);
  return press(*this, observation, actions, action);
}

}  // namespace dashbridge
