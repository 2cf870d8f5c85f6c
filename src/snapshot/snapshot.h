#ifndef DASHBRIDGE_SNAPSHOT_SNAPSHOT_H_
#define DASHBRIDGE_SNAPSHOT_SNAPSHOT_H_

#include <memory>
#include <span>
#include <vector>

#include "snapshot/node.h"
#include "snapshot/node_arena.h"
#include "snapshot/tree_reading.h"

namespace dashbridge {

/// The copy of a page: one node per top element, all counted together so the node bound
/// covers the whole page, and every node in pre-order.
class Snapshot {
 public:
  /// Throws what reading the tree throws (see readTree); there is no partial snapshot.
  Snapshot(AccessibilityServices& services, const std::vector<Element>& topElements);

  std::span<const Node* const> topNodes() const { return topNodes_; }
  /// Every node, in pre-order: each top node's subtree, one after the other.
  const std::vector<const Node*>& allNodes() const { return arena_->nodes(); }
  /// The node itself followed by its descendants in pre-order.
  std::span<const Node* const> all(const Node& node) const;
  /// The descendants of `node` in pre-order, without the node itself.
  std::span<const Node* const> below(const Node& node) const;
  /// True when `node` is `ancestor` or lies below it.
  static bool inSubtree(const Node& ancestor, const Node& node);

 private:
  /// Makes the node of `read[i]`, then those below it: the arena's nodes in pre-order.
  const Node& place(std::vector<ReadElement>& read, int i);

  // Held apart so that moving the snapshot leaves every node where it is.
  std::unique_ptr<NodeArena> arena_;
  std::span<const Node* const> topNodes_;
};

/// A set of nodes of one snapshot, by identity.
class NodeSet {
 public:
  explicit NodeSet(const Snapshot& snapshot) : members_(snapshot.allNodes().size()) {}
  void insert(const Node& node) { members_[node.preorderIndex()] = true; }
  bool contains(const Node& node) const { return members_[node.preorderIndex()]; }

 private:
  std::vector<char> members_;  // a byte each: sets are filled and asked node by node
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_SNAPSHOT_H_
