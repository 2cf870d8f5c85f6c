#include "snapshot/node.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bridge_error.h"
#include "platform/simulated/simulated_desktop.h"
#include "snapshot/snapshot.h"

namespace dashbridge {
namespace {

using Id = SimulatedDesktop::ElementId;
using Attributes = std::vector<std::pair<std::string, SimulatedDesktop::StoredValue>>;
using Cells = std::vector<std::vector<Id>>;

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

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(NodeTest, BoundsTheNodeCountAtSixThousand) {
  struct Case {
    const char* what;
    int otherLeaves;  // under the root, besides the last leaf
    bool lastLeafInAGroup;
    std::optional<BridgeError> error;
  };
  const Case cases[] = {
      {"exactly 6000 nodes", 5998, false, std::nullopt},
      {"a 6001st node that is a leaf", 5999, false, BridgeError::limit},
      {"a 6001st node that is a leaf in a group", 5998, true, BridgeError::limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    std::vector<Id> children = tree.many(c.otherLeaves);
    Id last = tree.add("AXStaticText", {}, {}, "last");
    children.push_back(c.lastLeafInAGroup ? tree.add("AXGroup", {}, {last}) : last);
    Id root = tree.add("AXGroup", {}, children);
    EXPECT_EQ(tree.buildError(root), c.error);
    // A static text costs six reads; the node that meets the bound is not read at all.
    EXPECT_EQ(tree.desktop.count("copy", "last"), c.error ? 0 : 6);
  }
}

TEST(NodeTest, BoundsTheDepthAtForty) {
  Tree tree;
  Id fortyOneLevels = tree.chain(41);
  EXPECT_EQ(tree.buildError(fortyOneLevels), std::nullopt);

  Tree deeper;
  Id fortyTwoLevels = deeper.chain(42);
  EXPECT_EQ(deeper.buildError(fortyTwoLevels), BridgeError::limit);
  EXPECT_EQ(deeper.desktop.count("copy", "innermost"), 0);
}

TEST(NodeTest, CountsAcrossTopNodesAndRecordsPreorderPositions) {
  Tree tree;
  Id first = tree.add("AXStaticText");
  Id second = tree.add("AXGroup", {}, {tree.add("AXStaticText")});
  Id root = tree.add("AXGroup", {}, {first, second});
  // Ten nodes come before the root in the snapshot's pre-order.
  Snapshot snapshot(tree.desktop, {tree.desktop.handle(tree.chain(10)), tree.desktop.handle(root)});
  const Node& node = *snapshot.allNodes()[10];
  EXPECT_EQ(snapshot.allNodes().size(), 14u);
  EXPECT_EQ(node.preorderIndex(), 10);
  EXPECT_EQ(node.subtreeEnd(), 14);
  EXPECT_EQ(node.children()[0]->preorderIndex(), 11);
  EXPECT_EQ(node.children()[0]->subtreeEnd(), 12);
  EXPECT_EQ(node.children()[1]->preorderIndex(), 12);
  EXPECT_EQ(node.children()[1]->subtreeEnd(), 14);
  EXPECT_EQ(node.children()[1]->children()[0]->preorderIndex(), 13);

  // The bound counts the nodes of every top node: 5999 before two more is too many.
  Id nearlyFull = tree.add("AXGroup", {}, tree.many(5998));
  EXPECT_THROW(
      Snapshot(tree.desktop, {tree.desktop.handle(nearlyFull), tree.desktop.handle(second)}),
      BridgeError);
}

TEST(NodeTest, ReadsNothingOfEntryFieldsAndWebAreasButRoleAndEnabled) {
  for (const char* role : {"AXTextField", "AXTextArea", "AXSecureTextField", "AXWebArea"}) {
    SCOPED_TRACE(role);
    Tree tree;
    Id typed = tree.add("AXStaticText", {{"AXValue", "typed text"}}, {}, "typed");
    Id field = tree.add(role,
                        {{"AXTitle", "Email"},
                         {"AXValue", "secret"},
                         {"AXDescription", "Your address"},
                         {"AXEnabled", false},
                         {"AXSelected", true}},
                        {typed}, "field");
    const Node& node = tree.build(tree.add("AXGroup", {}, {field}));
    ASSERT_EQ(node.children().size(), 1u);
    const Node& entry = *node.children()[0];
    EXPECT_EQ(entry.role(), role);
    EXPECT_EQ(entry.label(), "");
    EXPECT_TRUE(entry.children().empty());
    EXPECT_FALSE(entry.enabled());
    EXPECT_EQ(node.name(), "");
    for (const char* attribute : {"AXTitle", "AXValue", "AXDescription", "AXChildren"}) {
      EXPECT_EQ(tree.desktop.count("copy", "field", attribute), 0) << attribute;
    }
    // Besides those two, only whom an entry field labels is asked.
    bool entryField = std::string(role) != "AXWebArea";
    EXPECT_EQ(tree.desktop.count("copy", "field", "AXServesAsTitleForUIElements"),
              entryField ? 1 : 0);
    EXPECT_EQ(tree.desktop.count("copy", "field"), entryField ? 3 : 2);
    EXPECT_EQ(tree.desktop.count("copy", "typed"), 0);
  }
}

Id word(Tree& tree, const char* text) {
  return tree.add("AXStaticText", {{"AXValue", std::string(text)}});
}

// A node "node" of `role` holding the word "Go", with `attribute` set, and beside it an
// entry field "field" that labels or describes it.
Id labelledBy(Tree& tree, const char* role, const char* attribute) {
  Id node = tree.add(role, {{attribute, std::string("typed secret")}}, {word(tree, "Go")}, "node");
  Id field = tree.add("AXTextField",
                      {{"AXServesAsTitleForUIElements", SimulatedDesktop::ElementList{{node}}}}, {},
                      "field");
  return tree.add("AXGroup", {}, {node, field});
}

// The browser computes the names of some elements from entry fields: one that a field
// labels or describes, and one named from its content that holds a field. Such a node is
// not read for its label and is named from its children, where the field gives nothing.
TEST(NodeTest, KeepsLabelsComputedFromEntryFieldsOutOfTheSnapshot) {
  struct Case {
    const char* what;
    // Builds the page around the node "node" and the field or web area "field".
    Id (*build)(Tree& tree);
    const char* label;  // of "node"
    const char* name;
  };
  const Case cases[] = {
      {"a button labelled by a field", [](Tree& t) { return labelledBy(t, "AXButton", "AXTitle"); },
       "", "Go"},
      {"a heading described by a field",
       [](Tree& t) { return labelledBy(t, "AXHeading", "AXDescription"); }, "", "Go"},
      {"a cell holding a field",
       [](Tree& t) {
         Id field = t.add("AXTextField", {{"AXValue", std::string("typed")}}, {}, "field");
         return t.add("AXRow", {},
                      {t.add("AXCell", {{"AXTitle", std::string("Amount typed")}},
                             {word(t, "Amount"), field}, "node")});
       },
       "", "Amount"},
      {"a link holding a field deeper down",
       [](Tree& t) {
         Id field = t.add("AXSecureTextField", {{"AXValue", std::string("pw")}}, {}, "field");
         return t.add("AXLink", {{"AXTitle", std::string("Open pw")}},
                      {t.add("AXGroup", {}, {field}), word(t, "Open")}, "node");
       },
       "", "Open"},
      {"a nested web area",
       [](Tree& t) {
         return t.add("AXGroup", {},
                      {t.add("AXWebArea", {{"AXTitle", std::string("Inner")}},
                             {word(t, "inner text")}, "node")});
       },
       "", ""},
      {"a group the browser names from its content, holding a field",
       [](Tree& t) {
         Id field = t.add("AXTextField", {{"AXValue", std::string("typed")}}, {}, "field");
         return t.add("AXGroup",
                      {{"AXTitle", std::string("Amount typed")}, {"AXNamedFromContent", true}},
                      {word(t, "Amount"), field}, "node");
       },
       "", "Amount"},
      {"a button labelled by a group holding a field",
       [](Tree& t) {
         Id node =
             t.add("AXButton", {{"AXTitle", std::string("Name typed")}}, {word(t, "Open")}, "node");
         Id field = t.add("AXTextField", {{"AXValue", std::string("typed")}}, {}, "field");
         Id box = t.add("AXGroup",
                        {{"AXServesAsTitleForUIElements", SimulatedDesktop::ElementList{{node}}}},
                        {word(t, "Name"), field});
         return t.add("AXGroup", {}, {node, box});
       },
       "", "Open"},
      {"a group holding a field keeps its label: groups are named by the author only",
       [](Tree& t) {
         Id field = t.add("AXTextField", {}, {}, "field");
         return t.add("AXGroup", {{"AXDescription", std::string("Filter websites")}}, {field},
                      "node");
       },
       "Filter websites", "Filter websites"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    Id root = c.build(tree);
    Snapshot snapshot(tree.desktop, {tree.desktop.handle(root)});
    const Node* node = nullptr;
    for (const Node* n : snapshot.allNodes()) {
      if (tree.desktop.idOf(n->element()) == tree.desktop.idNamed("node")) node = n;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->label(), c.label);
    EXPECT_EQ(node->name(), c.name);
    bool readable = std::string(c.label) != "";
    for (const char* attribute : {"AXTitle", "AXDescription"}) {
      EXPECT_EQ(tree.desktop.count("copy", "node", attribute), readable ? 1 : 0) << attribute;
    }
    std::string field = tree.desktop.idNamed("field") ? "field" : "node";
    for (const char* attribute : {"AXTitle", "AXDescription", "AXValue", "AXChildren"}) {
      EXPECT_EQ(tree.desktop.count("copy", field, attribute), 0) << attribute;
    }
  }
}

// A hostile tree costs no more than the bounds allow before it is refused: the reading by
// levels reads no level past a bound, and the pass that tells which refusal comes first
// in pre-order reads the role and children of the nodes within the bound, no more.
TEST(NodeTest, RefusesTreesPastTheBoundsWithinTheReadsOfTheBounds) {
  constexpr int kDepthFirstReads = 2 * 6000 + 8;
  struct Case {
    const char* what;
    Id (*build)(Tree& tree);
    int levelReads;
  };
  const Case cases[] = {
      {"a group claiming 100,000 children",
       [](Tree& t) { return t.add("AXGroup", {}, t.many(100000)); }, 4},
      {"a group claiming 100,000 children below 5000 others",
       [](Tree& t) {
         std::vector<Id> top = t.many(5000);
         top.push_back(t.add("AXGroup", {}, t.many(100000)));
         return t.add("AXGroup", {}, top);
       },
       4 * 5002},
      {"a table row of 16,000 cells, with a column holding them",
       [](Tree& t) {
         std::vector<Id> cells = t.many(16000, "AXCell");
         return t.add("AXTable", {}, {t.add("AXRow", {}, cells), t.add("AXColumn", {}, cells)});
       },
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    Id root = c.build(tree);
    tree.desktop.clearCalls();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tree.buildError(root), BridgeError::limit);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_LE(tree.desktop.count("copy"), c.levelReads + kDepthFirstReads);
  }
}

TEST(NodeTest, TakesTheTitleThenStaticTextValueThenDescription) {
  struct Case {
    const char* what;
    const char* role;
    Attributes attributes;
    const char* label;
  };
  const Case cases[] = {
      {"title first",
       "AXButton",
       {{"AXTitle", "Save"}, {"AXValue", "v"}, {"AXDescription", "d"}},
       "Save"},
      {"static text value, trimmed",
       "AXStaticText",
       {{"AXTitle", ""}, {"AXValue", "  Websites \n"}, {"AXDescription", "d"}},
       "Websites"},
      {"value of any other role is not read",
       "AXButton",
       {{"AXTitle", ""}, {"AXValue", "v"}, {"AXDescription", "Close"}},
       "Close"},
      {"title of white space only",
       "AXLink",
       {{"AXTitle", " \u00A0\n"}, {"AXDescription", "Help"}},
       "Help"},
      {"title that is not text",
       "AXButton",
       {{"AXTitle", 3.0}, {"AXDescription", "Three"}},
       "Three"},
      {"nothing readable", "AXStaticText", {}, ""},
      {"inner white space kept", "AXHeading", {{"AXTitle", "Sign\n  in"}}, "Sign\n  in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    Id id = tree.add(c.role, c.attributes, {}, "labelled");
    const Node& node = tree.build(id);
    EXPECT_EQ(node.label(), c.label);
    EXPECT_EQ(tree.desktop.count("copy", "labelled", "AXValue"),
              std::string(c.role) == "AXStaticText" ? 1 : 0);
  }
}

TEST(NodeTest, CutsLabelsAtThreeHundredUserPerceivedCharacters) {
  const std::string combining = "e\u0301";                                  // é as two code points
  const std::string family = "\U0001F469\u200D\U0001F467\u200D\U0001F466";  // one emoji
  const std::string flag = "\U0001F1E9\U0001F1EA";                          // one flag
  struct Case {
    const char* what;
    std::string title;
    std::string label;
  };
  const Case cases[] = {
      {"300 letters stay whole", repeated("a", 300), repeated("a", 300)},
      {"301 letters lose the last", repeated("a", 301), repeated("a", 300)},
      {"300 combined letters stay whole", repeated(combining, 300), repeated(combining, 300)},
      {"301 combined letters", repeated(combining, 301), repeated(combining, 300)},
      {"301 emoji sequences", repeated(family, 301), repeated(family, 300)},
      {"flags", repeated(flag, 150) + "x" + repeated(flag, 150),
       repeated(flag, 150) + "x" + repeated(flag, 149)},
      {"a cut before a word keeps the space", repeated("a", 299) + " b", repeated("a", 299) + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    const Node& node = tree.build(tree.add("AXStaticText", {{"AXTitle", c.title}}));
    EXPECT_EQ(node.label(), c.label);
    // A label is the name unchanged, even when the cut left white space at its end.
    EXPECT_EQ(node.name(), c.label);
  }
}

TEST(NodeTest, ReadsEnabled) {
  Tree tree;
  Id unreadable = tree.add("AXButton");
  tree.desktop.fail(unreadable, "AXEnabled");
  Id notBoolean = tree.add("AXButton", {{"AXEnabled", "no"}});
  Id disabled = tree.add("AXButton", {{"AXEnabled", false}});
  EXPECT_TRUE(tree.build(unreadable).enabled());
  EXPECT_TRUE(tree.build(notBoolean).enabled());
  EXPECT_FALSE(tree.build(disabled).enabled());
}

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

TEST(NodeTest, KeepsOnlyTheRowsOfATableWhoseColumnsHoldTheirCells) {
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

TEST(NodeTest, ChecksTheColumnsOfALargeTableInTimeLinearInItsCells) {
  Tree tree;
  Grid grid(tree, 200, 10, true);
  auto start = std::chrono::steady_clock::now();
  const Node& table = tree.build(grid.table);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(table.children().size(), 200u);
  EXPECT_EQ(table.subtreeEnd(), 1 + 200 + 200 * 10);
  EXPECT_LT(tree.desktop.comparisons, 2 * 200 * 10);
}

TEST(NodeTest, AppliesTheTableRule) {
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

TEST(NodeTest, TableRuleAppliesToTablesOnly) {
  Tree tree;
  Id emptyTable = tree.add("AXTable");
  EXPECT_TRUE(tree.build(emptyTable).children().empty());

  Id cell = tree.add("AXCell");
  Id outline = tree.add(
      "AXOutline", {},
      {tree.add("AXRow", {}, {cell}), tree.add("AXColumn", {}, {cell}), tree.add("AXCell")});
  EXPECT_EQ(tree.build(outline).children().size(), 3u);
}

TEST(NodeTest, NamesANodeByItsLabelOrItsChildren) {
  Tree tree;
  auto text = [&](const std::string& label) {
    return tree.add("AXStaticText", {{"AXValue", label}});
  };
  struct Case {
    const char* what;
    Id root;
    const char* name;
    const char* normalizedName;
  };
  const Case cases[] = {
      {"label over children", tree.add("AXButton", {{"AXTitle", "Next"}}, {text("Page 2")}), "Next",
       "next"},
      {"an empty child keeps its place",
       tree.add("AXGroup", {}, {text("Your"), tree.add("AXGroup"), text("Websites")}),
       "Your  Websites", "your websites"},
      {"children with empty names", tree.add("AXGroup", {}, {tree.add("AXGroup"), text("")}), "",
       ""},
      {"no label, no children", tree.add("AXGroup"), "", ""},
      {"names from deeper down",
       tree.add("AXLink", {},
                {tree.add("AXGroup", {}, {text("Add"), text("website")}), text("now")}),
       "Add website now", "add website now"},
      {"a line break stays in the name", text("Sign\nout"), "Sign\nout", "sign out"},
      {"other white space is folded",
       tree.add("AXGroup", {},
                {text("My\u00A0\u00A0sites"), text(" "), text("all\t\u3000\u2028here")}),
       "My\u00A0\u00A0sites  all\t\u3000\u2028here", "my sites all here"},
      {"capitals, with the full mapping", text("WEBSITES \u0130stanbul \u03A3\u0391\u03A3"),
       "WEBSITES \u0130stanbul \u03A3\u0391\u03A3", "websites i\u0307stanbul \u03C3\u03B1\u03C2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Node& node = tree.build(c.root);
    EXPECT_EQ(node.name(), c.name);
    EXPECT_EQ(node.normalizedName(), c.normalizedName);
  }
}

TEST(NodeTest, TrimsBuiltNamesOfSpacesAndTabsOnly) {
  // A label cut at 300 characters can end in white space; the parent's trim takes away
  // a trailing space but keeps a trailing line break.
  Tree tree;
  Id endsInSpace = tree.add("AXStaticText", {{"AXTitle", repeated("a", 299) + " b"}});
  Id endsInBreak = tree.add("AXStaticText", {{"AXTitle", repeated("a", 299) + "\nb"}});
  const Node& spaced = tree.build(tree.add("AXGroup", {}, {endsInSpace}));
  const Node& broken = tree.build(tree.add("AXGroup", {}, {endsInBreak}));
  EXPECT_EQ(spaced.name(), repeated("a", 299));
  EXPECT_EQ(broken.name(), repeated("a", 299) + "\n");
  EXPECT_EQ(broken.normalizedName(), repeated("a", 299));
}

TEST(NodeTest, NamesAreDerivedWithoutReadingTheBrowser) {
  Tree tree;
  const Node& node = tree.build(tree.add(
      "AXGroup", {}, {tree.add("AXStaticText", {{"AXValue", "Hello"}}), tree.add("AXGroup")}));
  tree.desktop.clearCalls();
  EXPECT_EQ(node.normalizedName(), "hello");
  EXPECT_EQ(node.name().data(), node.name().data());
  EXPECT_TRUE(tree.desktop.calls().empty());
}

TEST(NodeTest, ControlsAreKnownByRoleAlone) {
  struct Case {
    const char* role;
    bool control;
  };
  const Case cases[] = {
      {"AXButton", true},       {"AXLink", true},       {"AXRadioButton", true},
      {"AXTab", true},          {"AXTabButton", false}, {"AXStaticText", false},
      {"AXPopUpButton", false}, {"AXCheckBox", false},  {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    Tree tree;
    Id id = tree.add(c.role, {{"AXTitle", "Websites"}, {"AXEnabled", false}});
    EXPECT_EQ(tree.build(id).isControl(), c.control);
  }
}

}  // namespace
}  // namespace dashbridge
