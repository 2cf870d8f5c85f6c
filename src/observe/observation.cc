#include "observe/observation.h"

#include <utility>

#include "observe/navigation_controls.h"
#include "observe/page_state.h"
#include "platform/readers.h"

namespace dashbridge {

Observation observePage(BrowserBridge& bridge) {
  Platform& platform = bridge.platform();
  AccessibilityServices& services = platform.accessibility;
  // Pending events are handled before the page is read.
  platform.runLoop.runFor(0.05);
  PageArea page = bridge.area();
  Snapshot snapshot(services, children(services, page.webArea));
  PageReads reads(services, snapshot);
  Observation observation{.webArea = std::move(page.webArea),
                          .pageURL = std::move(page.url),
                          .snapshot = std::move(snapshot),
                          .reads = std::move(reads)};
  findNavigationControls(observation);
  derivePageState(observation, services);
  return observation;
}

}  // namespace dashbridge
