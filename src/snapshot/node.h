#ifndef DASHBRIDGE_SNAPSHOT_NODE_H_
#define DASHBRIDGE_SNAPSHOT_NODE_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace dashbridge {

/// One immutable node of the page snapshot, copied from one accessibility element.
/// Nodes are shared: the tree owns them, and the pass's lists point at the same objects.
/// Two nodes are the same node only when they are the same object.
class Node {
 public:
  /// Copies `element` and the children it keeps. `count` is shared by every node of one
  /// snapshot and counts the nodes begun so far; `depth` is 0 for a top-level node.
  /// Throws limit past 6000 nodes or depth 40, layout for a table of unexpected shape.
  Node(AccessibilityServices& services, Element element, int& count, int depth = 0);

  const Element& element() const { return element_; }
  const std::string& role() const { return role_; }
  const std::string& label() const { return label_; }
  bool enabled() const { return enabled_; }
  bool selected() const { return selected_; }
  const std::vector<std::shared_ptr<const Node>>& children() const { return children_; }

  /// The label, or else the children's names joined by single spaces and trimmed.
  const std::string& name() const;
  /// The name lower-cased, white space folded to single spaces, none at the ends.
  const std::string& normalizedName() const;
  /// True for the pressable roles: button, link, radio button, tab.
  bool isControl() const { return isControl_; }
  /// True for a control or a pop-up button.
  bool isInteractive() const { return isControl() || role_ == "AXPopUpButton"; }

  /// The node's position in its snapshot's pre-order, and the position just past its
  /// last descendant: its subtree is [preorderIndex, subtreeEnd).
  int preorderIndex() const { return preorderIndex_; }
  int subtreeEnd() const { return subtreeEnd_; }

 private:
  Element element_;
  std::string role_;
  std::string label_;
  bool enabled_ = true;
  bool selected_ = false;
  bool isControl_ = false;  // from the role, once: the page rules ask for it of every node
  std::vector<std::shared_ptr<const Node>> children_;
  int preorderIndex_ = 0;
  int subtreeEnd_ = 0;
  // Derived once on first request; a snapshot never changes.
  mutable std::optional<std::string> name_;
  mutable std::optional<std::string> normalizedName_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_NODE_H_
