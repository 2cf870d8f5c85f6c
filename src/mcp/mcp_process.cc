#include "mcp/mcp_process.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <system_error>

#include "mcp/mcp_stream_server.h"
#include "platform/simulated/world_file.h"

namespace dashbridge {
namespace {

constexpr int kStartUpFailure = 2;
constexpr int kReadFailure = 1;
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

// Reads standard input as it comes. An interrupted read is read again, and input that is
// not ready is waited for; any other failure is no end of input and throws.
std::size_t readStandardInput(char* buffer, std::size_t size) {
  while (true) {
    ssize_t count = ::read(STDIN_FILENO, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready = {STDIN_FILENO, POLLIN, 0};
      ::poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "reading standard input");
    }
  }
}

int served(bool inputRead) { return inputRead ? 0 : kReadFailure; }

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
  if (argc == 1) {
    bool inputRead = true;
    onMachine([&inputRead](Platform& platform) {
      inputRead = runMcpServer(readStandardInput, std::cout, platform);
    });
    return served(inputRead);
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
  return served(runMcpServer(readStandardInput, std::cout, platform, desktop->beforeCommand));
}

}  // namespace dashbridge
