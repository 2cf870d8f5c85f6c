#include "implied_reads.h"

#include <string_view>
#include <vector>

namespace dashbridge {
namespace {

using ElementId = SimulatedDesktop::ElementId;

// Walks the stored world as the rules read it. Values are taken from the store directly,
// so the walk counts reads without making any.
class RuleWalk {
 public:
  explicit RuleWalk(const SimulatedDesktop& desktop) : desktop_(desktop) {}

  void read(ElementId id, std::string_view attribute) { ++reads[{id, std::string(attribute)}]; }

  // The window search: roles of every element outside web areas and entry fields, the
  // selection of tab-like elements, children of every searched element.
  void searchWindow(ElementId id) {
    read(id, "AXRole");
    std::string_view role = text(id, "AXRole");
    if (role == "AXWebArea") return;
    if (role == "AXRadioButton" || role == "AXTab") readSelection(id);
    if (role == "AXTextField" || role == "AXTextArea" || role == "AXSecureTextField") return;
    read(id, "AXChildren");
    for (ElementId child : children(id)) searchWindow(child);
  }

  // One snapshot node and the nodes below it, in pre-order: its structure, and its label
  // when the privacy rule lets it be read. Returns whether the subtree holds an entry field.
  bool copyNode(ElementId id) {
    preorder.push_back(id);
    readStructure(id);
    std::string_view role = text(id, "AXRole");
    if (isEntryField(role)) {
      read(id, "AXServesAsTitleForUIElements");
      return true;
    }
    if (role == "AXWebArea") return false;
    read(id, "AXChildren");
    std::vector<ElementId> kept = children(id);
    if (role == "AXTable") kept = tableRows(kept);
    bool holdsField = false;
    for (ElementId child : kept) holdsField |= copyNode(child);
    // The generated pages' one field, the list filter, sits in groups, which are named by
    // the author only and so are read; no field or group labels anything. Each element
    // holding the field is asked whom it labels, and a group whether it is named from its
    // content.
    bool namedFromContent = role == "AXButton" || role == "AXLink" || role == "AXCell" ||
                            role == "AXHeading" || role == "AXRow";
    if (holdsField) {
      read(id, "AXServesAsTitleForUIElements");
      if (!namedFromContent) read(id, "AXNamedFromContent");
    }
    if (!(holdsField && namedFromContent)) readLabel(id, role);
    return holdsField;
  }

  bool isEntryField(std::string_view role) const {
    return role == "AXTextField" || role == "AXTextArea" || role == "AXSecureTextField";
  }

  // A link: one read when the browser gives a URL value, a second one for its text.
  void readLink(ElementId id) {
    read(id, "AXURL");
    if (!holds<Url>(id, "AXURL")) read(id, "AXURL");
  }

  bool busy(ElementId id) {
    const bool* on = stored<bool>(id, "AXElementBusy");
    return on != nullptr && *on;
  }

  std::string_view text(ElementId id, std::string_view attribute) const {
    const std::string* s = stored<std::string>(id, attribute);
    return s == nullptr ? std::string_view() : std::string_view(*s);
  }

  std::vector<ElementId> children(ElementId id) const {
    const auto* list = stored<SimulatedDesktop::ElementList>(id, "AXChildren");
    return list == nullptr ? std::vector<ElementId>() : list->ids;
  }

  ReadCounts reads;
  std::vector<ElementId> preorder;

 private:
  // "AXSelected", and "AXValue" only when "AXSelected" is not true.
  void readSelection(ElementId id) {
    read(id, "AXSelected");
    const bool* on = stored<bool>(id, "AXSelected");
    if (on == nullptr || !*on) read(id, "AXValue");
  }

  // Role and enabled of every element read as a node or a table's child.
  void readStructure(ElementId id) {
    read(id, "AXRole");
    read(id, "AXEnabled");
  }

  // Title and description; the value of a static text whose title is empty.
  void readLabel(ElementId id, std::string_view role) {
    read(id, "AXTitle");
    read(id, "AXDescription");
    if (role == "AXStaticText" && text(id, "AXTitle").empty()) read(id, "AXValue");
  }

  // The table rule: the structure of every child, read as that of the next level; the
  // columns' and groups' children are compared with the rows' cells (not reads).
  std::vector<ElementId> tableRows(const std::vector<ElementId>& tableChildren) {
    std::vector<ElementId> rows;
    for (ElementId child : tableChildren) {
      if (text(child, "AXRole") == "AXRow") {
        rows.push_back(child);
      } else {
        readStructure(child);
        read(child, "AXChildren");
      }
    }
    return rows;
  }

  template <typename T>
  const T* stored(ElementId id, std::string_view attribute) const {
    const auto& attributes = desktop_.element(id).attributes;
    auto found = attributes.find(attribute);
    if (found == attributes.end() || found->second.result != 0) return nullptr;
    return std::get_if<T>(&found->second.value);
  }

  template <typename T>
  bool holds(ElementId id, std::string_view attribute) const {
    return stored<T>(id, attribute) != nullptr;
  }

  const SimulatedDesktop& desktop_;
};

}  // namespace

ReadCounts impliedReads(const DashboardPage& page) {
  RuleWalk walk(*page.desktop);

  // Locating the page: the focused window, the search, the page's URL.
  walk.read(page.application, "AXFocusedWindow");
  walk.searchWindow(page.window);
  walk.readLink(page.webArea);

  // The snapshot.
  walk.read(page.webArea, "AXChildren");
  for (ElementId top : walk.children(page.webArea)) walk.copyNode(top);

  // One subrole per node: the navigation landmarks, then the main landmarks and page
  // headers of the report, all from the same command's memo.
  // Nothing more is read of an entry field.
  for (ElementId id : walk.preorder) {
    if (!walk.isEntryField(walk.text(id, "AXRole"))) walk.read(id, "AXSubrole");
  }

  // Busy states: the web area, then every node up to the first loading sign, entry fields
  // included. The generated pages hold no progress indicator, busy node or loading group.
  walk.read(page.webArea, "AXElementBusy");
  if (!walk.busy(page.webArea)) {
    for (ElementId id : walk.preorder) {
      if (walk.text(id, "AXRole") == "AXProgressIndicator") break;
      walk.read(id, "AXElementBusy");
      if (walk.busy(id)) break;
    }
  }

  // The "Websites" candidate's link (read once, then checked), the other two controls'.
  for (ElementId id : page.linkedControls) walk.readLink(id);
  return walk.reads;
}

}  // namespace dashbridge
