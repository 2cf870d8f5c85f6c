// dashbridge on Linux: the bridge served by AT-SPI2 over GIO and the session's D-Bus services.
// Standard input and output are the bridge's; nothing else is written to either, nor to
// standard error.

#include <glib.h>

#include <iostream>

#include "app/command_loop.h"
#include "platform/atspi/linux_platform.h"

namespace {

// GLib and GIO report trouble through GLib's log; the bridge has no log.
GLogWriterOutput discard(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

int main() {
  g_log_set_writer_func(discard, nullptr, nullptr);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  dashbridge::LinuxPlatform desktop;
  dashbridge::Platform platform = desktop.platform();
  dashbridge::runBridge(std::cin, std::cout, platform);
  return 0;
}
