// dashbridge-record on macOS: writes the page of the frontmost default browser, as
// "observe" reads it through the accessibility interface, as a world file on standard
// output. Nothing else is written to either stream, nor to standard error.

#include <iostream>

#include "platform/macos/macos_platform.h"
#include "record/record_page.h"

int main() {
  dashbridge::MacPlatform mac;
  dashbridge::Platform platform = mac.platform();
  std::cout << dashbridge::recordPage(platform) << std::flush;
  return std::cout ? 0 : 1;
}
