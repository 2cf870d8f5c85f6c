#include "app/bridge_error.h"
#include "binding/browser_bridge.h"

namespace dashbridge {

ResultDictionary BrowserBridge::observe(std::string_view) {
  area();
  throw BridgeError::layout;
}

}  // namespace dashbridge
