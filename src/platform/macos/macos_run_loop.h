#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_RUN_LOOP_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_RUN_LOOP_H_

#include "platform/platform.h"

namespace dashbridge {

/// The current thread's NSRunLoop, in its default mode.
class MacRunLoop : public RunLoop {
 public:
  /// Runs the loop for the whole of `seconds`, handling whatever arrives meanwhile, such
  /// as the workspace's news of a new frontmost application.
  void runFor(double seconds) override;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_RUN_LOOP_H_
