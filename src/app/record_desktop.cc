#include "app/record_desktop.h"

#include <cstdio>
#include <iostream>

#include "app/program_options.h"
#include "record/record_page.h"

namespace dashbridge {

int recordDesktop(Platform& platform, const char* needs) {
  AccessibilityServices& services = platform.accessibility;
  if (!services.isProcessTrusted()) {
    services.promptForTrust();
    if (!services.isProcessTrusted()) {
      // An empty world would pass for a recording of a desktop without a browser.
      std::fprintf(stderr, "dashbridge-record: %s\n", needs);
      return kStartUpFailure;
    }
    // A browser that follows the accessibility switch exposes its page within a second.
    platform.runLoop.runFor(1.0);
  }
  std::cout << recordPage(platform) << std::flush;
  return std::cout ? 0 : 1;
}

}  // namespace dashbridge
