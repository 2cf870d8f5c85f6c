#include "snapshot/snapshot.h"

namespace dashbridge {
namespace {

void appendPreorder(const Node& node, std::vector<const Node*>& out) {
  out.push_back(&node);
  for (const auto& child : node.children()) appendPreorder(*child, out);
}

}  // namespace

Snapshot::Snapshot(AccessibilityServices& services, const std::vector<Element>& topElements) {
  int count = 0;
  topNodes_.reserve(topElements.size());
  for (const Element& element : topElements) {
    topNodes_.push_back(std::make_shared<const Node>(services, element, count));
  }
  allNodes_.reserve(static_cast<size_t>(count));
  for (const auto& node : topNodes_) appendPreorder(*node, allNodes_);
}

std::span<const Node* const> Snapshot::all(const Node& node) const {
  return std::span<const Node* const>(allNodes_).subspan(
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
