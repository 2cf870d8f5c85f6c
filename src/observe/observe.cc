#include "observe/observe.h"

#include "base/bridge_error.h"
#include "observe/actions.h"
#include "observe/observation_pass.h"
#include "observe/report.h"

namespace dashbridge {

namespace {

// Reads cut short are not the page: the command fails as a browser that cannot be read
// does, or as a page past the bounds, whatever the rules made of the reads.
void refuseCutOffReads(AccessibilityServices& services) {
  switch (services.readsCutOff()) {
    case ReadsCutOff::none:
      return;
    case ReadsCutOff::unanswered:
      throw BridgeError::focus;
    case ReadsCutOff::pastBound:
      throw BridgeError::limit;
  }
}

}  // namespace

CommandResult observe(BrowserBridge& bridge, Action action) {
  AccessibilityServices& services = bridge.platform().accessibility;
  try {
    ObservationPass pass(bridge);
    if (action == Action::observe) {
      PageReport result = report(pass);
      refuseCutOffReads(services);
      return result;
    }
    // Nothing is pressed on a page not read whole.
    refuseCutOffReads(services);
    return press(bridge, pass, action);
  } catch (...) {
    refuseCutOffReads(services);
    throw;
  }
}

}  // namespace dashbridge
