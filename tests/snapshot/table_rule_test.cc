// The tree reading keeps a table's rows, and refuses a table of unexpected shape.

#include "snapshot/table_rule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/bridge_error.h"
#include "snapshot/element_tree.h"

namespace dashbridge {
namespace {

using element_tree::Id;
using element_tree::Tree;
using Cells = std::vector<std::vector<Id>>;

// A table of `rows` rows of `columns` cells, with the table's columns after the rows when
// `withColumns`. Cells are static texts labelled "r<row>c<column>".
struct Grid {
  Grid(Tree& tree, int rows, int columns, bool withColumns) {
    std::vector<std::vector<Id>> cells(rows);
    std::vector<Id> children;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        std::string label = "r" + std::to_string(r) + "c" + std::to_string(c);
        cells[r].push_back(tree.add("AXStaticText", {{"AXTitle", label}}));
      }
      children.push_back(tree.add("AXRow", {}, cells[r]));
    }
    for (int c = 0; withColumns && c < columns; ++c) {
      std::vector<Id> column;
      for (int r = 0; r < rows; ++r) column.push_back(cells[r][c]);
      children.push_back(tree.add("AXColumn", {}, column));
    }
    table = tree.add("AXTable", {}, children);
  }
  Id table;
};

TEST(TableRuleTest, KeepsOnlyTheRowsOfATableWhoseColumnsHoldTheirCells) {
  Tree tree;
  Grid grid(tree, 30, 7, true);
  const Node& table = tree.build(grid.table);
  ASSERT_EQ(table.children().size(), 30u);
  for (const auto& row : table.children()) {
    EXPECT_EQ(row->role(), "AXRow");
    EXPECT_EQ(row->children().size(), 7u);
  }
  EXPECT_EQ(table.children()[29]->children()[6]->label(), "r29c6");
  EXPECT_EQ(table.subtreeEnd(), 1 + 30 + 30 * 7);
  // Each column cell is found where the last two point, not by a scan of every cell.
  EXPECT_LT(tree.desktop.comparisons, 2 * 30 * 7);
}

TEST(TableRuleTest, ChecksTheColumnsOfALargeTableInTimeLinearInItsCells) {
  Tree tree;
  Grid grid(tree, 200, 10, true);
  auto start = std::chrono::steady_clock::now();
  const Node& table = tree.build(grid.table);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(table.children().size(), 200u);
  EXPECT_EQ(table.subtreeEnd(), 1 + 200 + 200 * 10);
  EXPECT_LT(tree.desktop.comparisons, 2 * 200 * 10);
}

TEST(TableRuleTest, AppliesTheTableRule) {
  struct Case {
    const char* what;
    // Builds the table's children from the cells of two rows of two cells.
    std::vector<Id> (*others)(Tree& tree, const Cells& cells);
    std::optional<BridgeError> error;
  };
  const Case cases[] = {
      {"rows only", [](Tree&, const Cells&) { return std::vector<Id>{}; }, std::nullopt},
      {"a column holding one cell",
       [](Tree& t, const Cells& cells) {
         return std::vector<Id>{t.add("AXColumn", {}, {cells[0][0]})};
       },
       std::nullopt},
      {"a column holding its cells out of order",
       [](Tree& t, const Cells& cells) {
         return std::vector<Id>{t.add("AXColumn", {}, {cells[1][1], cells[0][1], cells[1][1]})};
       },
       std::nullopt},
      {"a group holding a row's cells",
       [](Tree& t, const Cells& cells) {
         return std::vector<Id>{t.add("AXGroup", {}, {cells[1][0], cells[1][1]})};
       },
       std::nullopt},
      {"a column with no children",
       [](Tree& t, const Cells&) { return std::vector<Id>{t.add("AXColumn")}; },
       BridgeError::layout},
      {"a group holding a stranger",
       [](Tree& t, const Cells& cells) {
         return std::vector<Id>{t.add("AXGroup", {}, {cells[0][0], t.add("AXStaticText")})};
       },
       BridgeError::layout},
      {"a column holding a row",
       [](Tree& t, const Cells& cells) {
         return std::vector<Id>{t.add("AXColumn", {}, {t.add("AXRow", {}, cells[0])})};
       },
       BridgeError::layout},
      {"a cell as a child of the table",
       [](Tree& t, const Cells&) { return std::vector<Id>{t.add("AXCell")}; }, BridgeError::layout},
      {"a child without a role", [](Tree& t, const Cells&) { return std::vector<Id>{t.add("")}; },
       BridgeError::layout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    Cells cells = {{tree.add("AXCell"), tree.add("AXCell")},
                   {tree.add("AXCell"), tree.add("AXCell")}};
    std::vector<Id> children = {tree.add("AXRow", {}, cells[0]), tree.add("AXRow", {}, cells[1])};
    for (Id other : c.others(tree, cells)) children.push_back(other);
    Id table = tree.add("AXTable", {}, children);
    EXPECT_EQ(tree.buildError(table), c.error);
    if (!c.error) {
      const Node& node = tree.build(table);
      ASSERT_EQ(node.children().size(), 2u);
      EXPECT_EQ(node.children()[1]->role(), "AXRow");
      // Each cell is in the snapshot once, under its row.
      EXPECT_EQ(node.subtreeEnd(), 7);
    }
  }
}

TEST(TableRuleTest, TableRuleAppliesToTablesOnly) {
  Tree tree;
  Id emptyTable = tree.add("AXTable");
  EXPECT_TRUE(tree.build(emptyTable).children().empty());

  Id cell = tree.add("AXCell");
  Id outline = tree.add(
      "AXOutline", {},
      {tree.add("AXRow", {}, {cell}), tree.add("AXColumn", {}, {cell}), tree.add("AXCell")});
  EXPECT_EQ(tree.build(outline).children().size(), 3u);
}

}  // namespace
}  // namespace dashbridge
