#ifndef DASHBRIDGE_OBSERVE_OBSERVATION_PASS_H_
#define DASHBRIDGE_OBSERVE_OBSERVATION_PASS_H_

#include <vector>

#include "base/action.h"
#include "binding/browser_bridge.h"
#include "observe/navigation_controls.h"
#include "observe/observation.h"
#include "observe/page_reads.h"
#include "observe/page_state.h"

namespace dashbridge {

/// The observation pass over the page `bridge` finds, every phase's result kept: the
/// values that report and press end the command with. Throws what the phases throw.
struct ObservationPass {
  explicit ObservationPass(BrowserBridge& bridge);

  ShownPage page;
  PageReads reads;
  NavigationControls controls;
  PageState state;
  std::vector<Action> actions;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_OBSERVATION_PASS_H_
