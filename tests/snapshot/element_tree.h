#ifndef DASHBRIDGE_TESTS_SNAPSHOT_ELEMENT_TREE_H_
#define DASHBRIDGE_TESTS_SNAPSHOT_ELEMENT_TREE_H_

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bridge_error.h"
#include "platform/simulated/simulated_desktop.h"
#include "snapshot/node.h"
#include "snapshot/snapshot.h"

// The fixtures of the tree reading's tests: element trees on a simulated desktop.
namespace dashbridge::element_tree {

using Id = SimulatedDesktop::ElementId;
using Attributes = std::vector<std::pair<std::string, SimulatedDesktop::StoredValue>>;

// The simulated desktop, counting element comparisons.
struct CountingDesktop : SimulatedDesktop {
  bool equal(const Element& a, const Element& b) override {
    ++comparisons;
    return SimulatedDesktop::equal(a, b);
  }
  int comparisons = 0;
};

// Element trees on a simulated desktop, written so a fixture reads like the tree:
//   tree.add("AXGroup", {}, {tree.add("AXStaticText", {{"AXValue", "Hello"}})})
// An empty role leaves "AXRole" unreadable.
struct Tree {
  Id add(const std::string& role, const Attributes& attributes = {},
         const std::vector<Id>& children = {}, const std::string& name = "") {
    Id id = desktop.addElement(name);
    if (!role.empty()) desktop.set(id, "AXRole", role);
    for (const auto& [attribute, value] : attributes) desktop.set(id, attribute, value);
    if (!children.empty()) desktop.setChildren(id, children);
    return id;
  }

  // `count` elements of `role`, each with no attributes of its own.
  std::vector<Id> many(int count, const std::string& role = "AXGroup") {
    std::vector<Id> ids;
    for (int i = 0; i < count; ++i) ids.push_back(add(role));
    return ids;
  }

  // A chain of `length` nested groups; the innermost is named "innermost".
  Id chain(int length) {
    Id inner = add("AXGroup", {}, {}, "innermost");
    for (int i = 1; i < length; ++i) inner = add("AXGroup", {}, {inner});
    return inner;
  }

  // The node of `root` as the only top-level node of a snapshot the tree keeps.
  const Node& build(Id root) {
    snapshots.push_back(
        std::make_unique<Snapshot>(desktop, std::vector<Element>{desktop.handle(root)}));
    return *snapshots.back()->allNodes()[0];
  }

  // The error building `root` throws, or none when it builds.
  std::optional<BridgeError> buildError(Id root) {
    try {
      build(root);
    } catch (BridgeError error) {
      return error;
    }
    return std::nullopt;
  }

  CountingDesktop desktop;
  std::vector<std::unique_ptr<Snapshot>> snapshots;
};

}  // namespace dashbridge::element_tree

#endif  // DASHBRIDGE_TESTS_SNAPSHOT_ELEMENT_TREE_H_
