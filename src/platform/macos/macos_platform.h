#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_PLATFORM_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_PLATFORM_H_

#include "platform/macos/macos_accessibility.h"
#include "platform/macos/macos_run_loop.h"
#include "platform/macos/macos_session.h"
#include "platform/macos/macos_workspace.h"
#include "platform/platform.h"

namespace dashbridge {

/// The macOS services, owned together, as the bridge's platform.
class MacPlatform {
 public:
  Platform platform() { return Platform{accessibility_, workspace_, session_, runLoop_}; }

 private:
  MacAccessibilityServices accessibility_;
  MacWorkspace workspace_;
  MacSession session_;
  MacRunLoop runLoop_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_PLATFORM_H_
