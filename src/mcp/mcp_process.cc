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

}  // namespace

int runMcpProcess(int argc, char** argv, const OnMachine& onMachine) {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  Serve serve = [](Platform& platform) { runMcpServer(std::cin, std::cout, platform); };
  if (argc == 1) {
    onMachine(serve);
    return 0;
  }
  if (argc > 3 || std::string_view(argv[1]) != "--world") {
    std::fputs("usage: dashbridge-mcp [--world [WORLD.json]]\n", stderr);
    return kStartUpFailure;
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
  serve(platform);
  return 0;
}

}  // namespace dashbridge
