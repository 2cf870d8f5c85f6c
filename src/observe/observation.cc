#include "observe/observation.h"

#include <utility>

#include "platform/readers.h"

namespace dashbridge {

ShownPage readPage(BrowserBridge& bridge) {
  Platform& platform = bridge.platform();
  AccessibilityServices& services = platform.accessibility;
  // Pending events are handled before the page is read.
  platform.runLoop.runFor(0.05);
  PageArea page = bridge.area();
  Snapshot snapshot(services, children(services, page.webArea));
  return ShownPage{.webArea = std::move(page.webArea),
                   .url = std::move(page.url),
                   .snapshot = std::move(snapshot)};
}

}  // namespace dashbridge
