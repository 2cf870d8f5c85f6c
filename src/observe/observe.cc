#include "base/bridge_error.h"
#include "binding/browser_bridge.h"
#include "observe/actions.h"
#include "observe/navigation_controls.h"
#include "observe/observation.h"
#include "observe/page_reads.h"
#include "observe/page_state.h"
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

ResultDictionary BrowserBridge::observe(std::string_view action) {
  AccessibilityServices& services = platform_.accessibility;
  try {
    const ShownPage page = readPage(*this);
    PageReads reads(services, page.snapshot);
    const NavigationControls controls = findNavigationControls(page, reads);
    const PageState state = derivePageState(page, controls, services);
    std::vector<std::string> actions = availableActions(controls, state);
    if (action == "observe") {
      ResultDictionary result = report(page, controls, state, reads, actions);
      refuseCutOffReads(services);
      return result;
    }
    // Nothing is pressed on a page not read whole.
    refuseCutOffReads(services);
    return press(*this, page, controls, actions, action);
  } catch (...) {
    refuseCutOffReads(services);
    throw;
  }
}

}  // namespace dashbridge
