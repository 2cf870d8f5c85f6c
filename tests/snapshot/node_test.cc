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
#include "snapshot/element_tree.h"
#include "snapshot/snapshot.h"

namespace dashbridge {
namespace {

using element_tree::Attributes;
using element_tree::Id;
using element_tree::Tree;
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
