#ifndef DASHBRIDGE_PLATFORM_ATSPI_GLIB_RUN_LOOP_H_
#define DASHBRIDGE_PLATFORM_ATSPI_GLIB_RUN_LOOP_H_

#include "platform/atspi/atspi_accessibility.h"
#include "platform/platform.h"

namespace dashbridge {

/// The thread's GLib main context, which carries GIO's events.
class GlibRunLoop : public RunLoop {
 public:
  explicit GlibRunLoop(AtspiAccessibilityServices& accessibility) : accessibility_(accessibility) {}

  /// Dispatches events for `seconds`; afterwards the elements' roles and states are read
  /// afresh, since the events may have changed them.
  void runFor(double seconds) override;

 private:
  AtspiAccessibilityServices& accessibility_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_GLIB_RUN_LOOP_H_
