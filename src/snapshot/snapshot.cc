#include "snapshot/snapshot.h"

#include <utility>

namespace dashbridge {

Snapshot::Snapshot(AccessibilityServices& services, const std::vector<Element>& topElements)
    : arena_(std::make_unique<NodeArena>()) {
  std::vector<ReadElement> read = readTree(services, topElements, *arena_);
  // The reading lists the top elements first, and keeps every one of them.
  for (size_t i = 0; i < topElements.size(); ++i) place(read, static_cast<int>(i));
}

const Node& Snapshot::place(std::vector<ReadElement>& read, int i) {
  ReadElement& element = read[i];
  Node& node = arena_->make(std::move(element.element));
  node.role_ = element.role;
  node.isControl_ = Node::isControlRole(element.role);
  node.label_ = element.label;
  node.enabled_ = element.enabled;
  std::span<const Node*> children = arena_->list(static_cast<size_t>(element.childCount));
  node.children_ = children;
  for (int k = 0; k < element.childCount; ++k) {
    children[k] = &place(read, element.firstChild + k);
  }
  node.subtreeEnd_ = static_cast<int>(arena_->nodes().size());
  return node;
}

std::span<const Node* const> Snapshot::all(const Node& node) const {
  return std::span<const Node* const>(allNodes())
      .subspan(static_cast<size_t>(node.preorderIndex()),
               static_cast<size_t>(node.subtreeEnd() - node.preorderIndex()));
}

bool Snapshot::inSubtree(const Node& ancestor, const Node& node) {
  return ancestor.preorderIndex() <= node.preorderIndex() &&
         node.preorderIndex() < ancestor.subtreeEnd();
}

SubtreeCounts::SubtreeCounts(const Snapshot& snapshot,
                             const std::function<bool(const Node&)>& test) {
  const std::vector<const Node*>& nodes = snapshot.allNodes();
  before_.assign(nodes.size() + 1, 0);
  for (size_t i = 0; i < nodes.size(); ++i) before_[i + 1] = before_[i] + (test(*nodes[i]) ? 1 : 0);
}

int SubtreeCounts::within(const Node& root) const {
  return before_[root.subtreeEnd()] - before_[root.preorderIndex()];
}

std::vector<int> SubtreeCounts::cover(const Snapshot& snapshot,
                                      std::span<const Node* const> roots) {
  // Each subtree adds one from its first position to the one past its end.
  std::vector<int> cover(snapshot.allNodes().size() + 1, 0);
  for (const Node* root : roots) {
    ++cover[root->preorderIndex()];
    --cover[root->subtreeEnd()];
  }
  for (size_t i = 1; i < cover.size(); ++i) cover[i] += cover[i - 1];
  cover.pop_back();
  return cover;
}

}  // namespace dashbridge
