#ifndef DASHBRIDGE_SNAPSHOT_NODE_H_
#define DASHBRIDGE_SNAPSHOT_NODE_H_

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "platform/roles.h"

namespace dashbridge {

class NodeArena;

/// One immutable node of the page snapshot, copied from one accessibility element. The
/// snapshot's arena holds the node, its texts and its child list; the pass's lists
/// point at the same objects. Two nodes are the same node only when they are the same
/// object.
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const Element& element() const { return element_; }
  std::string_view role() const { return role_; }
  std::string_view label() const { return label_; }
  bool enabled() const { return enabled_; }
  std::span<const Node* const> children() const { return children_; }

  /// The label, or else the children's names joined by single spaces and trimmed.
  std::string_view name() const {
    if (!label_.empty()) return label_;
    return name_ ? *name_ : deriveName();
  }
  /// The name lower-cased, white space folded to single spaces, none at the ends.
  std::string_view normalizedName() const {
    return normalizedName_ ? *normalizedName_ : deriveNormalizedName();
  }
  /// True for the pressable roles: button, link, radio button, tab.
  bool isControl() const { return isControl_; }
  /// True for a control or a pop-up button.
  bool isInteractive() const { return isControl() || role_ == kPopUpButtonRole; }
  /// True for an entry field or a nested web area, of which nothing but role and enabled is
  /// read: the page rules read nothing more of it either.
  bool isEntryFieldOrWebArea() const;

  /// The node's position in its snapshot's pre-order, and the position just past its
  /// last descendant: its subtree is [preorderIndex, subtreeEnd).
  int preorderIndex() const { return preorderIndex_; }
  int subtreeEnd() const { return subtreeEnd_; }

 private:
  friend class NodeArena;
  friend class Snapshot;
  Node(Element element, int preorderIndex, NodeArena& arena)
      : element_(std::move(element)), arena_(&arena), preorderIndex_(preorderIndex) {}
  ~Node() = default;

  /// True for the pressable roles, of which the rules ask for every node.
  static bool isControlRole(std::string_view role);

  // The rules ask for names many times over: the first request derives and keeps them.
  std::string_view deriveName() const;
  std::string_view deriveNormalizedName() const;

  Element element_;
  NodeArena* arena_;  // where the texts derived on request are kept
  std::string_view role_;
  std::string_view label_;
  std::span<const Node* const> children_;
  bool enabled_ = true;
  bool isControl_ = false;  // from the role, once
  int preorderIndex_ = 0;
  int subtreeEnd_ = 0;
  // Derived once on first request; a snapshot never changes.
  mutable std::optional<std::string_view> name_;
  mutable std::optional<std::string_view> normalizedName_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_NODE_H_
