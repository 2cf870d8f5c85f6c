// dashbridge on Linux: the bridge served by AT-SPI2 over GIO and the session's D-Bus services.
// Standard input and output are the bridge's; nothing else is written to either, nor to
// standard error.

#include <iostream>

#include "app/command_loop.h"
#include "platform/atspi/glib_log.h"
#include "platform/atspi/linux_platform.h"

int main() {
  dashbridge::discardGlibLog();
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  dashbridge::LinuxPlatform desktop;
  dashbridge::Platform platform = desktop.platform();
  dashbridge::runBridge(std::cin, std::cout, platform);
  return 0;
}
