#ifndef DASHBRIDGE_SNAPSHOT_SNAPSHOT_H_
#define DASHBRIDGE_SNAPSHOT_SNAPSHOT_H_

#include <functional>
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

  /// Every node, in pre-order: each top node's subtree, one after the other.
  const std::vector<const Node*>& allNodes() const { return arena_->nodes(); }
  /// The node itself followed by its descendants in pre-order.
  std::span<const Node* const> all(const Node& node) const;
  /// True when `node` is `ancestor` or lies below it.
  static bool inSubtree(const Node& ancestor, const Node& node);

 private:
  /// Makes the node of `read[i]`, then those below it: the arena's nodes in pre-order.
  const Node& place(std::vector<ReadElement>& read, int i);

  // Held apart so that moving the snapshot leaves every node where it is.
  std::unique_ptr<NodeArena> arena_;
};

/// A set of nodes of one snapshot, by identity.
class NodeSet {
 public:
  explicit NodeSet(const Snapshot& snapshot) : members_(snapshot.allNodes().size()) {}
  void insert(const Node& node) { members_[node.preorderIndex()] = true; }
  bool contains(const Node& node) const { return members_[node.preorderIndex()]; }

 private:
  std::vector<bool> members_;
};

/// Counts over a snapshot's subtrees, each of which is one range of the pre-order: how
/// many nodes passing a test each subtree holds, and how many of some given subtrees hold
/// each node. Either takes one sweep, however the subtrees nest.
class SubtreeCounts {
 public:
  /// Counts the nodes that pass `test`.
  SubtreeCounts(const Snapshot& snapshot, const std::function<bool(const Node&)>& test);
  /// How many of the counted nodes the subtree of `root` holds, `root` included.
  int within(const Node& root) const;
  /// True when `node` itself passed the test.
  bool counted(const Node& node) const {
    return before_[node.preorderIndex() + 1] > before_[node.preorderIndex()];
  }

  /// For each node, by pre-order position, how many of the subtrees of `roots` hold it.
  static std::vector<int> cover(const Snapshot& snapshot, std::span<const Node* const> roots);

 private:
  std::vector<int> before_;  // before_[i]: counted nodes among the first i of the pre-order
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_SNAPSHOT_H_
