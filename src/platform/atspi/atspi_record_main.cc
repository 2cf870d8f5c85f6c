// dashbridge-record on Linux: writes the page of the frontmost default browser, as
// "observe" reads it through AT-SPI2, as a world file on standard output. Nothing else is
// written to either stream, nor to standard error.

#include <iostream>

#include "platform/atspi/glib_log.h"
#include "platform/atspi/linux_platform.h"
#include "record/record_page.h"

int main() {
  dashbridge::discardGlibLog();
  dashbridge::LinuxPlatform desktop;
  dashbridge::Platform platform = desktop.platform();
  std::cout << dashbridge::recordPage(platform) << std::flush;
  return std::cout ? 0 : 1;
}
