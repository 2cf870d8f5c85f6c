// dashbridge-mcp on Linux: the bridge as an MCP server over AT-SPI2 over GIO and the
// session's D-Bus services, or over a simulated desktop with --world. Standard input and
// output carry the protocol; nothing else is written to either, nor to standard error but
// a start-up failure.

#include "mcp/mcp_process.h"
#include "platform/atspi/glib_log.h"
#include "platform/atspi/linux_platform.h"

int main(int argc, char** argv) {
  dashbridge::discardGlibLog();
  return dashbridge::runMcpProcess(argc, argv, [](const dashbridge::Serve& serve) {
    dashbridge::LinuxPlatform desktop;
    dashbridge::Platform platform = desktop.platform();
    serve(platform);
  });
}
