// dashbridge-mcp on macOS: the bridge as an MCP server over the ApplicationServices and
// AppKit services, or over a simulated desktop with --world. Standard input and output
// carry the protocol; nothing else is written to either, nor to standard error but a
// start-up failure.

#include "mcp/mcp_process.h"
#include "platform/macos/macos_platform.h"

int main(int argc, char** argv) {
  return dashbridge::runMcpProcess(argc, argv, [](const dashbridge::Serve& serve) {
    dashbridge::MacPlatform mac;
    dashbridge::Platform platform = mac.platform();
    serve(platform);
  });
}
