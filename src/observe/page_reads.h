#ifndef DASHBRIDGE_OBSERVE_PAGE_READS_H_
#define DASHBRIDGE_OBSERVE_PAGE_READS_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "snapshot/snapshot.h"

namespace dashbridge {

/// The reads of the browser that the page rules make beyond the snapshot: a node's
/// "AXSubrole" and its link. Each is read from the browser the first time a rule asks
/// for it and kept for the rest of the command, since the snapshot it belongs to does
/// not change either.
class PageReads {
 public:
  PageReads(AccessibilityServices& services, const Snapshot& snapshot);

  /// The trimmed "AXSubrole" of the node's element; "" when unreadable.
  const std::string& subrole(const Node& node);
  /// The node's "AXURL" as a URL, or none.
  const std::optional<Url>& link(const Node& node);

 private:
  AccessibilityServices* services_;
  std::vector<std::optional<std::string>> subroles_;
  std::vector<std::optional<std::optional<Url>>> links_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_PAGE_READS_H_
