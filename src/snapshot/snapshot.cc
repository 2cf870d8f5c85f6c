#include "snapshot/snapshot.h"

namespace dashbridge {

Snapshot::Snapshot(AccessibilityServices& services, const std::vector<Element>& topElements)
    : arena_(std::make_unique<NodeArena>()) {
  std::span<const Node*> topNodes = arena_->list(topElements.size());
  topNodes_ = topNodes;
  // Nodes are made in pre-order: each top node, then everything below it.
  for (size_t i = 0; i < topElements.size(); ++i) {
    Node& node = arena_->make(topElements[i]);
    topNodes[i] = &node;
    node.copy(services, 0);
  }
}

std::span<const Node* const> Snapshot::all(const Node& node) const {
  return std::span<const Node* const>(allNodes()).subspan(
      static_cast<size_t>(node.preorderIndex()),
      static_cast<size_t>(node.subtreeEnd() - node.preorderIndex()));
}

std::span<const Node* const> Snapshot::below(const Node& node) const {
  return all(node).subspan(1);
}

bool Snapshot::inSubtree(const Node& ancestor, const Node& node) {
  return ancestor.preorderIndex() <= node.preorderIndex() &&
         node.preorderIndex() < ancestor.subtreeEnd();
}

}  // namespace dashbridge
