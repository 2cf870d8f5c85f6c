#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_SESSION_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_SESSION_H_

#include <optional>

#include "platform/platform.h"

namespace dashbridge {

/// The current graphical login as Core Graphics reports it.
class MacSession : public Session {
 public:
  /// The entries of CGSessionCopyCurrentDictionary with text keys, values converted as
  /// attribute values ("CGSSessionScreenIsLocked" is a boolean); none outside a graphical
  /// login, where the system gives no dictionary.
  std::optional<SessionDictionary> currentSessionDictionary() override;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_SESSION_H_
