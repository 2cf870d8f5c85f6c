#ifndef DASHBRIDGE_PLATFORM_SIMULATED_TIMELINE_H_
#define DASHBRIDGE_PLATFORM_SIMULATED_TIMELINE_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {

/// A change of the simulated world: each part that is given replaces that part of the
/// desktop.
struct WorldChange {
  std::optional<std::string> page;
  std::optional<bool> trusted;
  std::optional<std::optional<SessionDictionary>> session;
  std::optional<SimulatedDesktop::DefaultBrowser> defaultBrowser;
  std::optional<bool> openAccepted;
  std::optional<std::optional<RunningApplication>> frontmost;
};

/// What a scripted world does by itself while the bridge runs in it.
struct Timeline {
  /// A change made before command `command` (counted from 1, every line read) is carried
  /// out, or during it, just before the bridge looks for the page a second time.
  struct Step {
    int command = 0;
    bool during = false;
    WorldChange change;
  };
  std::vector<Step> steps;  // in the world file's order
  /// Pages that read as loading (busy true) for their first n observations.
  std::map<std::string, int, std::less<>> loading;
};

/// Makes `desktop` follow `timeline` from now on: sets its beforeCommand, beforeRead and
/// beforeLockCheck. Each command costs the steps due in it, however long the timeline.
void followTimeline(SimulatedDesktop& desktop, Timeline timeline);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_SIMULATED_TIMELINE_H_
