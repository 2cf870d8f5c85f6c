// dashbridge on Linux: the bridge served by AT-SPI2 over GIO and the session's D-Bus services.
// Standard input and output are the bridge's; nothing else is written to either, nor to
// standard error. "--help" or "--version" as the only argument answers before any input.

#include <iostream>
#include <optional>

#include "app/command_loop.h"
#include "app/program_options.h"
#include "platform/atspi/glib_log.h"
#include "platform/atspi/linux_platform.h"

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          dashbridge::answerOption(argc, argv, dashbridge::bridgeProgram)) {
    return *answered;
  }
  dashbridge::discardGlibLog();
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  dashbridge::LinuxPlatform desktop;
  dashbridge::Platform platform = desktop.platform();
  dashbridge::runBridge(std::cin, std::cout, platform);
  return 0;
}
