#ifndef DASHBRIDGE_MCP_MCP_PROCESS_H_
#define DASHBRIDGE_MCP_MCP_PROCESS_H_

#include <functional>

#include "platform/platform.h"

namespace dashbridge {

/// Serves the MCP session on standard input and output over a platform.
using Serve = std::function<void(Platform& platform)>;

/// Builds the machine's own platform backend and hands it to `serve`.
using OnMachine = std::function<void(const Serve& serve)>;

/// The whole dashbridge-mcp process. Without arguments it serves the machine's platform,
/// which `onMachine` builds; with "--world [WORLD.json]" the simulated desktop of that world
/// file, or of the built-in sample, following its timeline. "--help" and "--version"
/// answer and exit. A wrong command line or a bad world file gives one line on standard
/// error and status 2 before any message is read; else the status is 0 at the end of
/// input, and 1 when reading standard input failed.
int runMcpProcess(int argc, char** argv, const OnMachine& onMachine);

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_MCP_PROCESS_H_
