#include "app/bridge_error.h"
#include "binding/browser_bridge.h"

namespace dashbridge {

PageArea BrowserBridge::area() { throw BridgeError::layout; }

}  // namespace dashbridge
