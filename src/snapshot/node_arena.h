#ifndef DASHBRIDGE_SNAPSHOT_NODE_ARENA_H_
#define DASHBRIDGE_SNAPSHOT_NODE_ARENA_H_

#include <memory_resource>
#include <span>
#include <string_view>
#include <vector>

#include "platform/element.h"

namespace dashbridge {

class Node;

/// The memory of one snapshot: its nodes, their child lists and their texts, taken from
/// a few large blocks and given back together. A page of 6000 nodes would otherwise cost
/// some twenty thousand separate allocations to build and as many to free.
class NodeArena {
 public:
  NodeArena();
  ~NodeArena();
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  /// A new node for `element`, next in pre-order.
  Node& make(Element element);
  /// Every node made so far, in the order made.
  const std::vector<const Node*>& nodes() const { return nodes_; }

  /// A list of `size` node places, each null until set.
  std::span<const Node*> list(size_t size);
  /// A copy of `text` that lives as long as the arena.
  std::string_view keep(std::string_view text);

 private:
  std::pmr::monotonic_buffer_resource memory_;
  std::vector<const Node*> nodes_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_NODE_ARENA_H_
