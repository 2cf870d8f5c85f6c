#include "binding/browser_bridge.h"
#include "observe/actions.h"
#include "observe/navigation_controls.h"
#include "observe/observation.h"
#include "observe/page_reads.h"
#include "observe/page_state.h"
#include "observe/report.h"

namespace dashbridge {

ResultDictionary BrowserBridge::observe(std::string_view action) {
  AccessibilityServices& services = platform_.accessibility;
  const ShownPage page = readPage(*this);
  PageReads reads(services, page.snapshot);
  const NavigationControls controls = findNavigationControls(page, reads);
  const PageState state = derivePageState(page, controls, services);
  std::vector<std::string> actions = availableActions(controls, state);
  if (action == "observe") return report(page, controls, state, reads, actions);
  return press(*this, page, controls, actions, action);
}

}  // namespace dashbridge
