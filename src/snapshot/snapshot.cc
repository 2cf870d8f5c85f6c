#include "snapshot/snapshot.h"

#include <utility>

namespace dashbridge {

Snapshot::Snapshot(AccessibilityServices& services, const std::vector<Element>& topElements)
    : arena_(std::make_unique<NodeArena>()) {
  std::vector<ReadElement> read = readTree(services, topElements, *arena_);
  // The reading lists the top elements first, and keeps every one of them.
  std::span<const Node*> topNodes = arena_->list(topElements.size());
  topNodes_ = topNodes;
  for (size_t i = 0; i < topElements.size(); ++i) topNodes[i] = &place(read, static_cast<int>(i));
}

const Node& Snapshot::place(std::vector<ReadElement>& read, int i) {
  ReadElement& element = read[i];
  Node& node = arena_->make(std::move(element.element));
  node.role_ = element.role;
  node.label_ = element.label;
  node.enabled_ = element.enabled;
  node.selected_ = element.selected;
  node.isControl_ = element.role == "AXButton" || element.role == "AXLink" ||
                    element.role == "AXRadioButton" || element.role == "AXTab";
  node.isEntryFieldOrWebArea_ = element.role == "AXTextField" || element.role == "AXTextArea" ||
                                element.role == "AXSecureTextField" ||
                                element.role == "AXWebArea";
  std::span<const Node*> children = arena_->list(static_cast<size_t>(element.childCount));
  node.children_ = children;
  for (int k = 0; k < element.childCount; ++k) {
    children[k] = &place(read, element.firstChild + k);
  }
  node.subtreeEnd_ = static_cast<int>(arena_->nodes().size());
  return node;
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
