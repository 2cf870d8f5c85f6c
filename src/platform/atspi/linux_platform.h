#ifndef DASHBRIDGE_PLATFORM_ATSPI_LINUX_PLATFORM_H_
#define DASHBRIDGE_PLATFORM_ATSPI_LINUX_PLATFORM_H_

#include "platform/atspi/atspi_accessibility.h"
#include "platform/atspi/freedesktop_workspace.h"
#include "platform/atspi/glib_run_loop.h"
#include "platform/atspi/linux_session.h"
#include "platform/platform.h"

namespace dashbridge {

/// The Linux services, owned together, as the bridge's platform.
class LinuxPlatform {
 public:
  Platform platform() { return Platform{accessibility_, workspace_, session_, runLoop_}; }

 private:
  AtspiAccessibilityServices accessibility_;
  FreedesktopWorkspace workspace_{accessibility_};
  LinuxSession session_;
  GlibRunLoop runLoop_{accessibility_};
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_LINUX_PLATFORM_H_
