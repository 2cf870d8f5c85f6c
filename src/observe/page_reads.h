#ifndef DASHBRIDGE_OBSERVE_PAGE_READS_H_
#define DASHBRIDGE_OBSERVE_PAGE_READS_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "snapshot/snapshot.h"

namespace dashbridge {

/// The reads of the browser that the page rules make beyond the snapshot: a node's
/// subrole and its link. Each is read from the browser the first time a rule asks
/// for it and kept for the rest of the command, since the snapshot it belongs to does
/// not change either.
class PageReads {
 public:
  PageReads(AccessibilityServices& services, const Snapshot& snapshot);

  /// The trimmed subrole of the node's element; "" when unreadable, and without a
  /// read for an entry field or web area, of which nothing more is read.
  std::string_view subrole(const Node& node) {
    const std::optional<std::string>& kept = subroles_[node.preorderIndex()];
    if (kept) return *kept;
    return node.isEntryFieldOrWebArea() ? std::string_view() : readSubrole(node);
  }
  /// The node's url attribute as a URL, or none; none without a read for an entry field
  /// or web area.
  const std::optional<Url>& link(const Node& node);

 private:
  std::string_view readSubrole(const Node& node);

  AccessibilityServices* services_;
  std::vector<std::optional<std::string>> subroles_;
  // By pre-order position. The rules ask for the links of a few controls only, and a
  // place for every node would cost more than the reads.
  std::unordered_map<int, std::optional<Url>> links_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_PAGE_READS_H_
