// The tree reading keeps what the user typed into an entry field out of the snapshot.

#include "snapshot/privacy_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/simulated_desktop.h"
#include "snapshot/element_tree.h"
#include "snapshot/snapshot.h"

namespace dashbridge {
namespace {

using element_tree::Id;
using element_tree::Tree;
TEST(PrivacyGuardTest, ReadsNothingOfEntryFieldsAndWebAreasButRoleAndEnabled) {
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
TEST(PrivacyGuardTest, KeepsLabelsComputedFromEntryFieldsOutOfTheSnapshot) {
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

}  // namespace
}  // namespace dashbridge
