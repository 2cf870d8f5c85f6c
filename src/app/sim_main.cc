// dashbridge-sim [WORLD.json]: the bridge served by a simulated desktop, the one a world
// file describes or the built-in sample. Its standard input and output are the bridge's;
// only its own start-up may write to standard error.

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "app/command_loop.h"
#include "app/program_options.h"
#include "platform/simulated/world_file.h"

int main(int argc, char** argv) {
  using dashbridge::simulatorProgram;
  if (std::optional<int> answered = dashbridge::answerOption(argc, argv, simulatorProgram)) {
    return *answered;
  }
  if (argc > 2) return dashbridge::refuseCommandLine(simulatorProgram);
  std::unique_ptr<dashbridge::SimulatedDesktop> desktop;
  try {
    desktop = argc == 2 ? dashbridge::loadWorldFile(argv[1]) : dashbridge::loadBuiltInSample();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dashbridge-sim: %s\n", error.what());
    return dashbridge::kStartUpFailure;
  }
  // Nobody reads the call log of a running simulator; keep a long session's memory flat.
  desktop->recordCalls = false;

  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  dashbridge::Platform platform = desktop->platform();
  dashbridge::runBridge(std::cin, std::cout, platform, desktop->beforeCommand);
  return 0;
}
