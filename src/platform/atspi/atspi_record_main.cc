// dashbridge-record on Linux: writes the page of the frontmost default browser, as
// "observe" reads it through AT-SPI2, as a world file on standard output. Nothing else is
// written to either stream, nor to standard error.

#include <glib.h>

#include <iostream>

#include "platform/atspi/linux_platform.h"
#include "record/record_page.h"

namespace {

// GLib, GIO and libatspi report trouble through GLib's log; the recorder has no log.
GLogWriterOutput discard(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

int main() {
  g_log_set_writer_func(discard, nullptr, nullptr);
  dashbridge::LinuxPlatform desktop;
  dashbridge::Platform platform = desktop.platform();
  std::cout << dashbridge::recordPage(platform) << std::flush;
  return std::cout ? 0 : 1;
}
