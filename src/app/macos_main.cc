// dashbridge on macOS: the bridge served by the ApplicationServices and AppKit services.
// Standard input and output are the bridge's; nothing else is written to either, nor to
// standard error. "--help" or "--version" as the only argument answers before any input.

#include <iostream>
#include <optional>

#include "app/command_loop.h"
#include "app/program_options.h"
#include "platform/macos/macos_platform.h"

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          dashbridge::answerOption(argc, argv, dashbridge::bridgeProgram)) {
    return *answered;
  }
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  dashbridge::MacPlatform mac;
  dashbridge::Platform platform = mac.platform();
  dashbridge::runBridge(std::cin, std::cout, platform);
  return 0;
}
