// dashbridge-record on Linux: writes the page of the frontmost default browser, as
// "observe" reads it through AT-SPI2, as a world file on standard output. Standard error
// gets only a start-up failure: a wrong command line, or no accessibility bus to use.

#include <optional>

#include "app/program_options.h"
#include "app/record_desktop.h"
#include "platform/atspi/glib_log.h"
#include "platform/atspi/linux_platform.h"

int main(int argc, char** argv) {
  using dashbridge::recorderProgram;
  if (std::optional<int> answered = dashbridge::answerOption(argc, argv, recorderProgram)) {
    return *answered;
  }
  if (argc > 1) return dashbridge::refuseCommandLine(recorderProgram);
  dashbridge::discardGlibLog();
  dashbridge::LinuxPlatform desktop;
  dashbridge::Platform platform = desktop.platform();
  return dashbridge::recordDesktop(
      platform,
      "no accessibility bus can be reached and enabled; it needs a graphical session with "
      "its D-Bus session bus and the accessibility bus (Debian: at-spi2-core)");
}
