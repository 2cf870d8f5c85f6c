// dashbridge-sim [WORLD.json]: the bridge served by a simulated desktop, the one a world
// file describes or the built-in sample. Its standard input and output are the bridge's;
// only its own start-up may write to standard error.

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

#include "app/command_loop.h"
#include "platform/simulated/world_file.h"

namespace {

constexpr int kStartUpFailure = 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: dashbridge-sim [WORLD.json]\n", stderr);
    return kStartUpFailure;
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
  dashbridge::runBridge(std::cin, std::cout, platform);
  return 0;
}
