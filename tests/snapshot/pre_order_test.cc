// The tree reading with a platform that lists an element's descendants in one read: the
// children of the leaves it lists are not read, and a list that does not match the
// children leaves the snapshot as it is without one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/simulated/simulated_desktop.h"
#include "snapshot/node.h"
#include "snapshot/snapshot.h"
#include "support/pre_order_desktop.h"

namespace dashbridge {
namespace {

using Id = SimulatedDesktop::ElementId;

// A small page: a list of two cards, each a heading over a link and a static text, and a
// toolbar with a button holding an image.
Id page(SimulatedDesktop& desktop) {
  auto add = [&desktop](const char* role, const char* name, std::vector<Id> children = {},
                        const char* title = "") {
    Id id = desktop.addElement(name);
    desktop.set(id, "AXRole", std::string(role));
    if (*title != '\0') desktop.set(id, "AXTitle", std::string(title));
    if (!children.empty()) desktop.setChildren(id, std::move(children));
    return id;
  };
  auto card = [&](const char* domain, const char* tag) {
    std::string heading = std::string("heading-") + tag;
    Id text = add("AXStaticText", (std::string("status-") + tag).c_str(), {}, "Active");
    Id link = add("AXLink", (std::string("link-") + tag).c_str(), {}, domain);
    return add("AXGroup", tag, {add("AXHeading", heading.c_str(), {link}), text});
  };
  Id list = add("AXList", "list", {card("one.example", "a"), card("two.example", "b")});
  Id button = add("AXButton", "button", {add("AXImage", "image", {}, "Add")});
  Id toolbar = add("AXToolbar", "toolbar", {button});
  return add("AXGroup", "top", {list, toolbar});
}

// The snapshot as text: each node's role, label and depth in pre-order.
std::string dump(const Snapshot& snapshot) {
  std::string out;
  std::function<void(const Node&, int)> visit = [&](const Node& node, int depth) {
    out += std::string(depth * 2, ' ') + std::string(node.role()) + " '" +
           std::string(node.label()) + "'\n";
    for (const Node* child : node.children()) visit(*child, depth + 1);
  };
  visit(*snapshot.allNodes()[0], 0);
  return out;
}

std::string plainReading() {
  SimulatedDesktop desktop;
  Id top = page(desktop);
  return dump(Snapshot(desktop, {desktop.handle(top)}));
}

TEST(PreOrderTest, ReadsNoChildrenOfTheLeavesItLists) {
  PreOrderDesktop desktop;
  Id top = page(desktop);
  desktop.countChildren();
  Snapshot snapshot(desktop, {desktop.handle(top)});
  EXPECT_EQ(dump(snapshot), plainReading());
  for (const char* leaf : {"link-a", "status-a", "link-b", "status-b", "image"}) {
    EXPECT_EQ(desktop.count("copy", leaf, "AXChildren"), 0) << leaf;
    EXPECT_EQ(desktop.count("copy", leaf, "AXChildCount"), 1) << leaf;
  }
  for (const char* inner : {"top", "list", "a", "heading-a", "toolbar", "button"}) {
    EXPECT_EQ(desktop.count("copy", inner, "AXChildren"), 1) << inner;
    EXPECT_EQ(desktop.count("copy", inner, "AXChildCount"), 0) << inner;
  }
}

// Lists that do not match the children: the snapshot is the same as without a list.
TEST(PreOrderTest, AListThatDoesNotMatchTheChildrenChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(PreOrderDesktop&, std::vector<Id>&)> alter;
    bool readAgain;  // the first reading is dropped and the tree read without the list
  };
  auto id = [](PreOrderDesktop& desktop, const char* name) { return *desktop.idNamed(name); };
  const Case cases[] = {
      {"the button's image left out: the button taken for a leaf has a child",
       [&](PreOrderDesktop& d, std::vector<Id>& ids) { std::erase(ids, id(d, "image")); }, true},
      {"a card's heading left out: its link has no place and the card's children are read",
       [&](PreOrderDesktop& d, std::vector<Id>& ids) { std::erase(ids, id(d, "heading-a")); },
       false},
      {"two cards swapped",
       [&](PreOrderDesktop& d, std::vector<Id>& ids) {
         std::swap(*std::find(ids.begin(), ids.end(), id(d, "a")),
                   *std::find(ids.begin(), ids.end(), id(d, "b")));
       },
       false},
      {"an element listed that is no child",
       [&](PreOrderDesktop& d, std::vector<Id>& ids) {
         ids.insert(std::find(ids.begin(), ids.end(), id(d, "toolbar")), d.addElement("stray"));
       },
       false},
      {"the list cut short", [](PreOrderDesktop&, std::vector<Id>& ids) { ids.resize(3); }, false},
      {"an empty list", [](PreOrderDesktop&, std::vector<Id>& ids) { ids.clear(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreOrderDesktop desktop;
    Id top = page(desktop);
    desktop.countChildren();
    desktop.alter = [&desktop, &c](std::vector<Id>& ids) { c.alter(desktop, ids); };
    Snapshot snapshot(desktop, {desktop.handle(top)});
    EXPECT_EQ(dump(snapshot), plainReading());
    EXPECT_EQ(desktop.count("copy", "top", "AXChildren"), c.readAgain ? 2 : 1);
  }
}

// A child count that does not say zero leaves the leaf unconfirmed, and so does one that
// cannot be read.
TEST(PreOrderTest, ALeafWhoseCountIsUnknownIsReadAgain) {
  PreOrderDesktop desktop;
  Id top = page(desktop);
  desktop.countChildren();
  desktop.fail(*desktop.idNamed("status-b"), "AXChildCount");
  Snapshot snapshot(desktop, {desktop.handle(top)});
  EXPECT_EQ(dump(snapshot), plainReading());
  EXPECT_EQ(desktop.count("copy", "status-b", "AXChildren"), 1);
}

}  // namespace
}  // namespace dashbridge
