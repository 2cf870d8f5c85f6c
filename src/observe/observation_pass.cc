#include "observe/observation_pass.h"

#include "observe/actions.h"

namespace dashbridge {

ObservationPass::ObservationPass(BrowserBridge& bridge)
    : page(readPage(bridge)),
      reads(bridge.platform().accessibility, page.snapshot),
      controls(findNavigationControls(page, reads)),
      state(derivePageState(page, controls, bridge.platform().accessibility)),
      actions(availableActions(controls, state)) {}

}  // namespace dashbridge
