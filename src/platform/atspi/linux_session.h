#ifndef DASHBRIDGE_PLATFORM_ATSPI_LINUX_SESSION_H_
#define DASHBRIDGE_PLATFORM_ATSPI_LINUX_SESSION_H_

#include "platform/platform.h"

namespace dashbridge {

/// The graphical login's lock state, asked of the session's screen saver
/// (org.freedesktop.ScreenSaver, org.gnome.ScreenSaver) and of the login session
/// (org.freedesktop.login1 LockedHint).
class LinuxSession : public Session {
 public:
  /// True when one of them says locked; a service that does not answer, or is not
  /// there, counts as unlocked.
  bool screenLocked() override;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_LINUX_SESSION_H_
