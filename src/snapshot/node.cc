#include "snapshot/node.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/bridge_error.h"
#include "platform/readers.h"
#include "platform/text.h"
#include "snapshot/node_arena.h"

namespace dashbridge {
namespace {

constexpr size_t kMaxNodes = 6000;
constexpr int kMaxDepth = 40;
constexpr size_t kMaxLabelCharacters = 300;

// Entry fields, password fields and nested web areas: nothing of theirs but role, enabled
// and selected is ever read, so what the user typed never enters the snapshot.
bool isUnread(std::string_view role) {
  return role == "AXTextField" || role == "AXTextArea" || role == "AXSecureTextField" ||
         role == "AXWebArea";
}

// The position of the cell equal to `element`, searching from `from` round to just
// before it, or -1. Only pairwise equality exists, so the caller's guess of where the
// cell sits is what keeps a regular table from costing a scan per cell.
std::ptrdiff_t findCell(AccessibilityServices& services, const std::vector<Element>& cells,
                        const Element& element, size_t from) {
  for (size_t step = 0; step < cells.size(); ++step) {
    size_t at = (from + step) % cells.size();
    if (services.equal(cells[at], element)) return static_cast<std::ptrdiff_t>(at);
  }
  return -1;
}

// The rows of a table, after checking that every other child is a column or group
// holding only cells of those rows. Throws layout otherwise.
std::vector<Element> tableRows(AccessibilityServices& services,
                               std::vector<Element> tableChildren) {
  std::vector<Element> rows;
  std::vector<Element> others;
  for (Element& child : tableChildren) {
    std::string role = text(services, child, "AXRole");
    if (role == "AXRow") {
      rows.push_back(std::move(child));
    } else if (role == "AXColumn" || role == "AXGroup") {
      others.push_back(std::move(child));
    } else {
      throw BridgeError::layout;
    }
  }
  if (others.empty()) return rows;

  std::vector<Element> cells;
  for (const Element& row : rows) {
    for (Element& cell : children(services, row)) cells.push_back(std::move(cell));
  }
  // A column's cells sit one row length apart and a group's side by side, so the next
  // cell is looked for first where the distance between the last two matches points.
  size_t stride = 1;
  for (const Element& other : others) {
    std::vector<Element> members = children(services, other);
    if (members.empty()) throw BridgeError::layout;
    size_t guess = 0;
    std::ptrdiff_t previous = -1;
    for (const Element& member : members) {
      std::ptrdiff_t found = findCell(services, cells, member, guess);
      if (found < 0) throw BridgeError::layout;
      if (previous >= 0 && found > previous) stride = static_cast<size_t>(found - previous);
      previous = found;
      guess = static_cast<size_t>(found) + stride;
    }
  }
  return rows;
}

}  // namespace

void Node::copy(AccessibilityServices& services, int depth) {
  if (arena_->nodes().size() > kMaxNodes || depth > kMaxDepth) throw BridgeError::limit;

  role_ = arena_->keep(text(services, element_, "AXRole"));
  isControl_ = role_ == "AXButton" || role_ == "AXLink" || role_ == "AXRadioButton" ||
               role_ == "AXTab";
  enabled_ = boolean(services, element_, "AXEnabled").value_or(true);
  selected_ = boolean(services, element_, "AXSelected").value_or(false) ||
              (role_ == "AXRadioButton" && readsOne(services, element_, "AXValue"));
  if (isUnread(role_)) {
    subtreeEnd_ = static_cast<int>(arena_->nodes().size());
    return;
  }

  std::string title = text(services, element_, "AXTitle");
  std::string description = text(services, element_, "AXDescription");
  std::string value = role_ == "AXStaticText" ? text(services, element_, "AXValue") : "";
  const std::string& label = !title.empty() ? title : !value.empty() ? value : description;
  // A label of no more bytes than the bound has no more characters either: kept as read.
  label_ = arena_->keep(label.size() <= kMaxLabelCharacters
                            ? std::string_view(label)
                            : std::string_view(graphemePrefix(label, kMaxLabelCharacters)));

  std::vector<Element> kept = dashbridge::children(services, element_);
  if (role_ == "AXTable") kept = tableRows(services, std::move(kept));
  std::span<const Node*> children = arena_->list(kept.size());
  children_ = children;
  for (size_t i = 0; i < kept.size(); ++i) {
    Node& child = arena_->make(std::move(kept[i]));
    children[i] = &child;
    child.copy(services, depth + 1);
  }
  subtreeEnd_ = static_cast<int>(arena_->nodes().size());
}

std::string_view Node::deriveName() const {
  std::string joined;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += children_[i]->name();
  }
  name_ = arena_->keep(trimNameWhiteSpace(joined));
  return *name_;
}

std::string_view Node::deriveNormalizedName() const {
  std::string_view name = this->name();
  // Most names are normalized already; those need no copy of their own.
  normalizedName_ = isNormalizedName(name) ? name : arena_->keep(normalizeName(name));
  return *normalizedName_;
}

}  // namespace dashbridge
