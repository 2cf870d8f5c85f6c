#include "record/record_page.h"

#include "base/bridge_error.h"
#include "binding/browser_bridge.h"
#include "observe/observe.h"
#include "record/recording_platform.h"
#include "record/world_writer.h"

namespace dashbridge {

std::string recordPage(Platform& platform) {
  RecordingPlatform recorder(platform);
  Platform recorded = recorder.platform();
  BrowserBridge bridge(recorded);
  // The reply does not matter: what was read does, refused pages included.
  try {
    bridge.open();
    observe(bridge, Action::observe);
  } catch (BridgeError) {
  }
  return worldText(recorder.recording());
}

}  // namespace dashbridge
