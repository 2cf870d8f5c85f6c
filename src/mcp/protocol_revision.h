#ifndef DASHBRIDGE_MCP_PROTOCOL_REVISION_H_
#define DASHBRIDGE_MCP_PROTOCOL_REVISION_H_

#include <array>
#include <string_view>

namespace dashbridge {

/// A revision of the Model Context Protocol that dashbridge-mcp speaks, with the points in
/// which the server's messages differ from one revision to the next.
struct ProtocolRevision {
  std::string_view name;
  /// A JSON-RPC batch (an array of messages on one line) is received and answered.
  bool batches;
  /// Tools carry behaviour hints (annotations).
  bool toolAnnotations;
  /// Tools carry a title and an output schema, and results their structuredContent.
  bool structuredResults;
  /// Tool arguments that do not fit the tool's input schema are a tool error, so that the
  /// model sees it, not a protocol error.
  bool argumentErrorsAsToolErrors;
  /// An error answer to a message whose id cannot be read has no id; before, its id is null.
  bool unreadableIdOmitted;
  /// A progress notification may carry a message.
  bool progressMessages;
};

/// Every revision spoken, newest first.
extern const std::array<ProtocolRevision, 5> kProtocolRevisions;

/// The revision the server answers a client's `initialize` with: the one the client asks
/// for when it is spoken, else the newest.
const ProtocolRevision& negotiateRevision(std::string_view requested);

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_PROTOCOL_REVISION_H_
