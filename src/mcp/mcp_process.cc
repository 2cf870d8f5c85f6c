#include "mcp/mcp_process.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "mcp/mcp_server.h"
#include "platform/simulated/world_file.h"

namespace dashbridge {
namespace {

constexpr int kStartUpFailure = 2;
constexpr const char* kUsage = "usage: dashbridge-mcp [--world [WORLD.json]]\n";
constexpr const char* kHelp =
    "Serves the dashbridge tools to an MCP client (an agent's host) over standard input and\n"
    "output: over the machine's browser, or with --world over a simulated desktop, the\n"
    "world file WORLD.json or without it the built-in sample dashboard.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The tools and the protocol: dashbridge-mcp(1); world files: dashbridge-world(5).\n";

}  // namespace

int runMcpProcess(int argc, char** argv, const OnMachine& onMachine) {
  std::string_view option = argc > 1 ? argv[1] : "";
  if (argc == 2 && option == "--help") {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && option == "--version") {
    std::fputs("dashbridge-mcp " DASHBRIDGE_VERSION "\n", stdout);
    return 0;
  }
  if (argc > 3 || (argc > 1 && option != "--world")) {
    std::fputs(kUsage, stderr);
    return kStartUpFailure;
  }
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  if (argc == 1) {
    onMachine([](Platform& platform) { runMcpServer(std::cin, std::cout, platform); });
    return 0;
  }
  std::unique_ptr<SimulatedDesktop> desktop;
  try {
    desktop = argc == 3 ? loadWorldFile(argv[2]) : loadBuiltInSample();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dashbridge-mcp: %s\n", error.what());
    return kStartUpFailure;
  }
  // Nobody reads the call log of a served world; keep a long session's memory flat.
  desktop->recordCalls = false;
  Platform platform = desktop->platform();
  runMcpServer(std::cin, std::cout, platform, desktop->beforeCommand);
  return 0;
}

}  // namespace dashbridge
