#include "observe/page_reads.h"

#include <utility>

#include "platform/readers.h"

namespace dashbridge {

PageReads::PageReads(AccessibilityServices& services, const Snapshot& snapshot)
    : services_(&services), subroles_(snapshot.allNodes().size()) {}

std::string_view PageReads::readSubrole(const Node& node) {
  std::optional<std::string>& slot = subroles_[node.preorderIndex()];
  slot = text(*services_, node.element(), Attribute::subrole);
  return *slot;
}

const std::optional<Url>& PageReads::link(const Node& node) {
  auto found = links_.find(node.preorderIndex());
  if (found == links_.end()) {
    std::optional<Url> link;
    if (!node.isEntryFieldOrWebArea()) link = url(*services_, node.element());
    found = links_.emplace(node.preorderIndex(), std::move(link)).first;
  }
  return found->second;
}

}  // namespace dashbridge
