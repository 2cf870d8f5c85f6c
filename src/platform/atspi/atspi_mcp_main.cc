// dashbridge-mcp on Linux: the bridge as an MCP server over AT-SPI2, GIO and the session's
// D-Bus services, or over a simulated desktop with --world. Standard input and output
// carry the protocol; nothing else is written to either, nor to standard error but a
// start-up failure.

#include <glib.h>

#include "mcp/mcp_process.h"
#include "platform/atspi/linux_platform.h"

namespace {

// GLib, GIO and libatspi report trouble through GLib's log; the server has no log.
GLogWriterOutput discard(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

int main(int argc, char** argv) {
  g_log_set_writer_func(discard, nullptr, nullptr);
  return dashbridge::runMcpProcess(argc, argv, [](const dashbridge::Serve& serve) {
    dashbridge::LinuxPlatform desktop;
    dashbridge::Platform platform = desktop.platform();
    serve(platform);
  });
}
