#ifndef DASHBRIDGE_PLATFORM_ATSPI_LINUX_SESSION_H_
#define DASHBRIDGE_PLATFORM_ATSPI_LINUX_SESSION_H_

#include <optional>

#include "platform/platform.h"

namespace dashbridge {

/// The graphical login's lock state, asked of the session's screen saver
/// (org.freedesktop.ScreenSaver, org.gnome.ScreenSaver) and of the login session
/// (org.freedesktop.login1 LockedHint).
class LinuxSession : public Session {
 public:
  /// "CGSSessionScreenIsLocked" is true when any of them says locked, false when one
  /// answers and none says so; the entry is missing when none answers (no such service
  /// counts as unlocked).
  std::optional<SessionDictionary> currentSessionDictionary() override;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_LINUX_SESSION_H_
