#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_SESSION_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_SESSION_H_

#include "platform/platform.h"

namespace dashbridge {

/// The current graphical login as Core Graphics reports it.
class MacSession : public Session {
 public:
  /// True when the entry "CGSSessionScreenIsLocked" of CGSessionCopyCurrentDictionary is
  /// the boolean true; false outside a graphical login, where the system gives no
  /// dictionary.
  bool screenLocked() override;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_SESSION_H_
