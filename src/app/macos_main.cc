// dashbridge on macOS: the bridge served by the ApplicationServices and AppKit services.
// Standard input and output are the bridge's; nothing else is written to either, nor to
// standard error.

#include <iostream>

#include "app/command_loop.h"
#include "platform/macos/macos_platform.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  dashbridge::MacPlatform mac;
  dashbridge::Platform platform = mac.platform();
  dashbridge::runBridge(std::cin, std::cout, platform);
  return 0;
}
