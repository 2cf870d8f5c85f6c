#include "observe/run_command.h"

#include "observe/observe.h"

namespace dashbridge {

CommandResult runCommand(BrowserBridge& bridge, Action action) {
  if (action == Action::open) return bridge.open();
  return observe(bridge, action);
}

}  // namespace dashbridge
