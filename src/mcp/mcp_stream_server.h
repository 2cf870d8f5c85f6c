#ifndef DASHBRIDGE_MCP_MCP_STREAM_SERVER_H_
#define DASHBRIDGE_MCP_MCP_STREAM_SERVER_H_

#include <iosfwd>

#include "base/before_command.h"
#include "mcp/line_reader.h"
#include "platform/platform.h"

namespace dashbridge {

/// dashbridge-mcp: one BrowserBridge over `platform`, served as an MCP server, one message
/// a line, read with `read` and written to `out` until the end of input. The input is read
/// on a thread of its own, which answers what comes while a tool call runs (a ping, a
/// cancellation, a refusal of a second call); the bridge and its tool calls stay on the
/// calling thread, and pauses run the platform's run loop. False when a read failed.
bool runMcpServer(const ReadSome& read, std::ostream& out, Platform& platform,
                  const BeforeCommand& beforeCommand = {});

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_MCP_STREAM_SERVER_H_
