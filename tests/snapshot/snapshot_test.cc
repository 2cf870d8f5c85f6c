#include "snapshot/snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bridge_error.h"
#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {
namespace {

using Id = SimulatedDesktop::ElementId;

// Element trees on a simulated desktop whose nodes are told apart by their labels:
//   tree.add("A", {tree.add("B")}) is a group labelled "A" holding a group labelled "B".
struct Tree {
  Id add(const std::string& label, const std::vector<Id>& children = {}) {
    Id id = desktop.addElement();
    desktop.set(id, "AXRole", "AXGroup");
    if (!label.empty()) desktop.set(id, "AXTitle", label);
    if (!children.empty()) desktop.setChildren(id, children);
    return id;
  }

  Snapshot snapshot(const std::vector<Id>& tops) {
    std::vector<Element> elements;
    for (Id id : tops) elements.push_back(desktop.handle(id));
    return Snapshot(desktop, elements);
  }

  SimulatedDesktop desktop;
};

std::string labels(std::span<const Node* const> nodes) {
  std::string out;
  for (const Node* node : nodes) out += node->label();
  return out;
}

// a(b(d), c) and e, as two top elements.
class SnapshotTest : public testing::Test {
 protected:
  SnapshotTest()
      : snapshot_(tree_.snapshot(
            {tree_.add("a", {tree_.add("b", {tree_.add("d")}), tree_.add("c")}), tree_.add("e")})),
        a_(*snapshot_.allNodes()[0]),
        b_(*a_.children()[0]),
        c_(*a_.children()[1]),
        d_(*b_.children()[0]),
        e_(*snapshot_.allNodes()[4]) {}

  Tree tree_;
  Snapshot snapshot_;
  const Node& a_;
  const Node& b_;
  const Node& c_;
  const Node& d_;
  const Node& e_;
};

TEST_F(SnapshotTest, ListsEveryNodeInPreorder) {
  EXPECT_EQ(labels(snapshot_.allNodes()), "abdce");
  // The entries are the tree's own nodes.
  EXPECT_EQ(snapshot_.allNodes()[2], &d_);
  for (size_t i = 0; i < snapshot_.allNodes().size(); ++i) {
    EXPECT_EQ(snapshot_.allNodes()[i]->preorderIndex(), static_cast<int>(i));
  }
}

TEST_F(SnapshotTest, GivesEachSubtreeAsASliceOfThePreorder) {
  struct Case {
    const char* what;
    const Node& node;
    const char* all;
  };
  const Case cases[] = {
      {"a node whose first child has a child", a_, "abdc"},
      {"a node with one leaf child", b_, "bd"},
      {"a leaf", d_, "d"},
      {"the last leaf of a tree", c_, "c"},
      {"a second top node", e_, "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(labels(snapshot_.all(c.node)), c.all);
    EXPECT_EQ(snapshot_.all(c.node).front(), &c.node);
  }
}

TEST_F(SnapshotTest, TellsWhetherANodeLiesInASubtree) {
  EXPECT_TRUE(Snapshot::inSubtree(a_, a_));
  EXPECT_TRUE(Snapshot::inSubtree(a_, d_));
  EXPECT_TRUE(Snapshot::inSubtree(a_, c_));
  EXPECT_FALSE(Snapshot::inSubtree(b_, c_));
  EXPECT_FALSE(Snapshot::inSubtree(d_, b_));
  EXPECT_FALSE(Snapshot::inSubtree(a_, e_));
  EXPECT_FALSE(Snapshot::inSubtree(e_, a_));
}

TEST_F(SnapshotTest, CountsWithinSubtreesAndCoversNodesBySubtrees) {
  SubtreeCounts bOrD(snapshot_,
                     [](const Node& node) { return node.label() == "b" || node.label() == "d"; });
  EXPECT_EQ(bOrD.within(a_), 2);
  EXPECT_EQ(bOrD.within(b_), 2);
  EXPECT_EQ(bOrD.within(d_), 1);
  EXPECT_EQ(bOrD.within(c_), 0);
  EXPECT_EQ(bOrD.within(e_), 0);

  // Nested and repeated subtrees each count; the node past the last one's end is free.
  const Node* roots[] = {&a_, &b_, &b_};
  EXPECT_EQ(SubtreeCounts::cover(snapshot_, roots), (std::vector<int>{1, 3, 3, 1, 0}));
  EXPECT_EQ(SubtreeCounts::cover(snapshot_, {}), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(SnapshotBuildTest, SharesOneNodeCounterAcrossTheTopNodes) {
  // Two top trees of 3000 nodes each fill the bound; one more leaf in the second ends it.
  for (bool extraLeaf : {false, true}) {
    SCOPED_TRACE(extraLeaf ? "6001 nodes" : "6000 nodes");
    Tree tree;
    std::vector<Id> tops;
    for (int top = 0; top < 2; ++top) {
      std::vector<Id> leaves;
      for (int i = 0; i < 2999; ++i) leaves.push_back(tree.add(""));
      if (top == 1 && extraLeaf) leaves.push_back(tree.add(""));
      tops.push_back(tree.add("", leaves));
    }
    try {
      EXPECT_EQ(tree.snapshot(tops).allNodes().size(), 6000u);
      EXPECT_FALSE(extraLeaf);
    } catch (BridgeError error) {
      EXPECT_TRUE(extraLeaf);
      EXPECT_EQ(error, BridgeError::limit);
    }
  }
}

TEST(SnapshotBuildTest, AnEmptyPageHasNoNodes) {
  Tree tree;
  Snapshot snapshot = tree.snapshot({});
  EXPECT_TRUE(snapshot.allNodes().empty());
}

TEST(NodeSetTest, HoldsNodesByIdentity) {
  // One element reached twice gives two nodes of equal content that are still two nodes.
  Tree tree;
  Id shared = tree.add("Websites");
  Snapshot snapshot = tree.snapshot({tree.add("", {shared, shared})});
  const Node& first = *snapshot.allNodes()[0]->children()[0];
  const Node& second = *snapshot.allNodes()[0]->children()[1];
  ASSERT_EQ(first.name(), second.name());

  NodeSet set(snapshot);
  set.insert(first);
  EXPECT_TRUE(set.contains(first));
  EXPECT_FALSE(set.contains(second));
  EXPECT_FALSE(set.contains(*snapshot.allNodes()[0]));
}

}  // namespace
}  // namespace dashbridge
