// The binding's workspace and run loop, whose own sources are Objective-C++ and are only
// compile-checked here: in C++, over the served world's workspace and run loop.

#include "platform/macos/macos_run_loop.h"
#include "platform/macos/macos_workspace.h"
#include "stand_in_mac.h"

namespace dashbridge {

using macos_runtime::world;

std::optional<std::string> MacWorkspace::applicationToOpen(const Url& url) {
  return world().desktop().applicationToOpen(url);
}

std::optional<Bundle> MacWorkspace::bundleAt(const std::string& location) {
  return world().desktop().bundleAt(location);
}

bool MacWorkspace::open(const Url& url) { return world().desktop().open(url); }

std::optional<RunningApplication> MacWorkspace::frontmostApplication() {
  return world().desktop().frontmostApplication();
}

void MacRunLoop::runFor(double seconds) { world().desktop().runFor(seconds); }

}  // namespace dashbridge
