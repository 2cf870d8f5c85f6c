#include "observe/page_reads.h"

#include "platform/readers.h"

namespace dashbridge {

PageReads::PageReads(AccessibilityServices& services, const Snapshot& snapshot)
    : services_(&services),
      subroles_(snapshot.allNodes().size()),
      links_(snapshot.allNodes().size()) {}

const std::string& PageReads::subrole(const Node& node) {
  std::optional<std::string>& slot = subroles_[node.preorderIndex()];
  if (!slot) slot = text(*services_, node.element(), "AXSubrole");
  return *slot;
}

const std::optional<Url>& PageReads::link(const Node& node) {
  std::optional<std::optional<Url>>& slot = links_[node.preorderIndex()];
  if (!slot) slot = url(*services_, node.element());
  return *slot;
}

}  // namespace dashbridge
