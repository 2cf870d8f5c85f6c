// dashbridge-record on macOS: writes the page of the frontmost default browser, as
// "observe" reads it through the accessibility interface, as a world file on standard
// output. Standard error gets only a start-up failure: a wrong command line, or no
// Accessibility permission.

#include <optional>

#include "app/program_options.h"
#include "app/record_desktop.h"
#include "platform/macos/macos_platform.h"

int main(int argc, char** argv) {
  using dashbridge::recorderProgram;
  if (std::optional<int> answered = dashbridge::answerOption(argc, argv, recorderProgram)) {
    return *answered;
  }
  if (argc > 1) return dashbridge::refuseCommandLine(recorderProgram);
  dashbridge::MacPlatform mac;
  dashbridge::Platform platform = mac.platform();
  return dashbridge::recordDesktop(
      platform,
      "no Accessibility permission; it needs the permission (System Settings > Privacy & "
      "Security > Accessibility) for the program that starts it, then a new run");
}
