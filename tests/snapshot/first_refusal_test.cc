// Which refusal a tree past a bound or holding a bad table gets: the first that building
// it node by node, depth first, meets; a table's columns and groups count for no node.
// Each tree is read as a platform without a list of descendants reads it and as one with
// the list, which answer alike.
#include "snapshot/first_refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bridge_error.h"
#include "snapshot/snapshot.h"
#include "support/pre_order_desktop.h"

namespace dashbridge {
namespace {

using Id = SimulatedDesktop::ElementId;

struct Page {
  Id add(const std::string& role, std::vector<Id> children = {}) {
    Id id = desktop.addElement();
    desktop.set(id, "AXRole", role);
    if (!children.empty()) desktop.setChildren(id, std::move(children));
    return id;
  }
  Id group(std::vector<Id> children) { return add("AXGroup", std::move(children)); }
  // A group of `count` static texts: count + 1 nodes.
  Id texts(int count) {
    std::vector<Id> leaves;
    for (int i = 0; i < count; ++i) leaves.push_back(add("AXStaticText"));
    return group(std::move(leaves));
  }
  // `levels` nested groups: the innermost lies levels - 1 below the outermost.
  Id chain(int levels) {
    Id inner = add("AXGroup");
    for (int i = 1; i < levels; ++i) inner = group({inner});
    return inner;
  }
  // A table of one row of `cells` cells and `columns` columns, each holding the row's
  // cells: 2 + cells nodes.
  Id table(int cells, int columns) {
    std::vector<Id> row;
    for (int i = 0; i < cells; ++i) row.push_back(add("AXCell"));
    std::vector<Id> children = {add("AXRow", row)};
    for (int i = 0; i < columns; ++i) children.push_back(add("AXColumn", row));
    return add("AXTable", std::move(children));
  }
  // An element whose one child is itself.
  Id ownChild(const std::string& role) {
    Id id = add(role);
    desktop.setChildren(id, {id});
    return id;
  }
  // A table whose column holds an element of no row.
  Id badTable() {
    return add("AXTable", {add("AXRow", {add("AXCell")}), add("AXColumn", {add("AXCell")})});
  }

  PreOrderDesktop desktop;
};

struct Outcome {
  std::optional<BridgeError> error;
  size_t nodes = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome read(PreOrderDesktop& desktop, Id root, bool withList) {
  desktop.countChildren();
  desktop.bound = withList ? 24000 : 0;  // a list that reaches the bound is none
  try {
    return {std::nullopt, Snapshot(desktop, {desktop.handle(root)}).allNodes().size()};
  } catch (BridgeError error) {
    return {error, 0};
  }
}

TEST(FirstRefusalTest, CountsATablesRowsAndCellsButNotItsColumns) {
  struct Case {
    const char* what;
    int cells;
    int columns;
    int texts;  // in a group beside the table
    Outcome expected;
  };
  // The root, the table and its row, its cells, the group and its texts.
  const Case cases[] = {
      {"5990 nodes, 20 columns repeating the one cell", 1, 20, 5985, {std::nullopt, 5990}},
      {"6000 nodes, 3 columns", 2, 3, 5994, {std::nullopt, 6000}},
      {"6001 nodes, 3 columns", 2, 3, 5995, {BridgeError::limit, 0}},
  };
  for (const Case& c : cases) {
    for (bool withList : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (withList ? ", with the list" : ""));
      Page page;
      Id root = page.group({page.table(c.cells, c.columns), page.texts(c.texts)});
      EXPECT_EQ(read(page.desktop, root, withList), c.expected);
    }
  }
}

TEST(FirstRefusalTest, TheFirstRefusalInPreOrderDecides) {
  struct Case {
    const char* what;
    Id (*build)(Page& page);
    BridgeError expected;
  };
  const Case cases[] = {
      {"a bad table before the 6001st node",
       [](Page& p) {
         return p.group({p.badTable(), p.texts(6000)});
       },
       BridgeError::layout},
      {"a bad table after the 6001st node",
       [](Page& p) {
         return p.group({p.texts(6000), p.badTable()});
       },
       BridgeError::limit},
      {"a bad table deep in the first subtree, before a wide level past the bound",
       [](Page& p) {
         return p.group({p.group({p.group({p.badTable()})}), p.texts(6000)});
       },
       BridgeError::layout},
      {"a bad table before a node at depth 41",
       [](Page& p) {
         return p.group({p.badTable(), p.chain(41)});
       },
       BridgeError::layout},
      {"a bad table after a node at depth 41",
       [](Page& p) {
         return p.group({p.chain(41), p.badTable()});
       },
       BridgeError::limit},
      {"a bad table at depth 40, after a node at depth 41 in an earlier subtree",
       [](Page& p) {
         Id deep = p.badTable();
         for (int i = 0; i < 39; ++i) deep = p.group({deep});
         return p.group({p.chain(42), deep});
       },
       BridgeError::limit},
      {"a table that is its own child, before a group that is its own",
       [](Page& p) {
         return p.group({p.ownChild("AXTable"), p.ownChild("AXGroup")});
       },
       BridgeError::layout},
      {"a group that is its own child, before a table that is its own",
       [](Page& p) {
         return p.group({p.ownChild("AXGroup"), p.ownChild("AXTable")});
       },
       BridgeError::limit},
  };
  for (const Case& c : cases) {
    for (bool withList : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (withList ? ", with the list" : ""));
      Page page;
      Id root = c.build(page);
      EXPECT_EQ(read(page.desktop, root, withList), (Outcome{c.expected, 0}));
    }
  }
}

// A list that cuts a cycle short takes the cyclic group for a leaf, and the reading finds
// the bad table within the bounds; the tree itself is past the depth bound first.
TEST(FirstRefusalTest, AListThatHidesACycleChangesNoRefusal) {
  Page page;
  Id group = page.ownChild("AXGroup");
  Id table = page.ownChild("AXTable");
  Id root = page.group({group, table});
  page.desktop.alter = [&](std::vector<Id>& ids) { ids = {group, table, table}; };
  EXPECT_EQ(read(page.desktop, root, true), (Outcome{BridgeError::limit, 0}));
}

}  // namespace
}  // namespace dashbridge
