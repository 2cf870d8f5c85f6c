// dashbridge-sim [WORLD.json]: the bridge served by a simulated desktop, the one a world
// file describes or the built-in sample. Its standard input and output are the bridge's;
// only its own start-up may write to standard error.

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>

#include "app/command_loop.h"
#include "platform/simulated/world_file.h"

namespace {

constexpr int kStartUpFailure = 2;
constexpr const char* kUsage = "usage: dashbridge-sim [WORLD.json]\n";
constexpr const char* kHelp =
    "Serves the dashbridge command channel on standard input and output from a simulated\n"
    "desktop: the world file WORLD.json, or without it the built-in sample dashboard.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The world-file format: dashbridge-world(5); the commands and replies: dashbridge(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs(kUsage, stderr);
    return kStartUpFailure;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("dashbridge-sim " DASHBRIDGE_VERSION "\n", stdout);
    return 0;
  }
  std::unique_ptr<dashbridge::SimulatedDesktop> desktop;
  try {
    desktop = argc == 2 ? dashbridge::loadWorldFile(argv[1]) : dashbridge::loadBuiltInSample();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dashbridge-sim: %s\n", error.what());
    return kStartUpFailure;
  }
  // Nobody reads the call log of a running simulator; keep a long session's memory flat.
  desktop->recordCalls = false;

  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  dashbridge::Platform platform = desktop->platform();
  dashbridge::runBridge(std::cin, std::cout, platform, desktop->beforeCommand);
  return 0;
}
