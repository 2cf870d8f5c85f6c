#include "snapshot/tree_reading.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "base/bridge_error.h"
#include "platform/readers.h"
#include "platform/roles.h"
#include "platform/text.h"
#include "snapshot/first_refusal.h"
#include "snapshot/tree_rules.h"

namespace dashbridge {
namespace {

constexpr size_t kMaxLabelCharacters = 300;

// Whether the browser computes the element's name from its content, asked of the elements
// holding an entry field whose role does not tell: a backend that cannot tell answers
// nothing, and the role decides.
constexpr std::string_view kNamedFromContent = "AXNamedFromContent";

// The roles whose names the browser computes from their content (the accessible-name
// rules' "name from contents" roles: buttons, links, cells, headings and their kin), so
// that one holding an entry field may be named with what the user typed. Groups, lists,
// toolbars and landmarks are mostly named by the page's author: the list's toolbar and its
// filter group, which hold the filter field, keep their labels unless the browser says
// their names come from their content.
bool isNamedFromContent(std::string_view role) {
  return role == kButtonRole || role == kLinkRole || role == kCellRole || role == kHeadingRole ||
         role == kRowRole || role == kRadioButtonRole || role == kTabRole ||
         role == kCheckBoxRole || role == kMenuItemRole || role == kPopUpButtonRole ||
         role == kMenuButtonRole || role == kDisclosureTriangleRole || role == kStaticTextRole;
}

// Where an element sits in the platform's pre-order of one top element's descendants:
// its position, and the end of its own descendants' run, which follows it. The top
// element itself sits before the list, at -1.
struct Place {
  int order = -1;  // which top element's list; -1 for none
  int position = -1;
  int end = -1;
  // The list says the element has no descendants.
  bool leaf() const { return order >= 0 && end == position + 1; }
};

// One element of the level being read.
struct Candidate {
  Candidate(Element element, int parent, Place place)
      : element(std::move(element)), parent(parent), place(place) {}

  Element element;
  int parent;  // in the kept elements
  Place place;
  std::string_view role;
  bool enabled = true;
  std::vector<Element> children;
  // Not kept: a table's column or group, or any child of a table of unexpected shape.
  bool dropped = false;
  // Taken for a leaf on the pre-order's word, without reading its children.
  bool assumedLeaf = false;
};

// The platform's pre-order of each top element's descendants, where it gives one: an
// element's position in it tells, with its next sibling's, whether it has descendants,
// so that the children of leaves need not be read.
class PreOrders {
 public:
  PreOrders(AccessibilityServices& services, const std::vector<Element>& topElements)
      : lists_(services.descendantsInPreOrder(topElements)) {
    positions_.reserve(lists_.size());
    for (const std::optional<std::vector<Element>>& list : lists_) {
      positions_.emplace_back(0, ElementHash{&services}, ElementEqual{&services});
      if (!list) continue;
      positions_.back().reserve(list->size());
      // An element listed twice, as a table's cell under its row and its column, keeps
      // its first place.
      for (size_t i = 0; i < list->size(); ++i) {
        positions_.back().emplace(&(*list)[i], static_cast<int>(i));
      }
    }
  }

  Place topPlace(size_t top) const {
    if (top >= lists_.size() || !lists_[top]) return {};
    return Place{static_cast<int>(top), -1, static_cast<int>(lists_[top]->size())};
  }

  // The places of `children` of an element at `parent`, or none (an empty list) unless
  // the list has them in order, each one's descendants right after it and all of them
  // within the parent's run.
  std::vector<Place> childPlaces(const Place& parent, const std::vector<Element>& children) const {
    if (parent.order < 0 || children.empty()) return {};
    const Positions& positions = positions_[parent.order];
    std::vector<Place> places(children.size());
    int expected = parent.position + 1;  // where the first child must be, the rest after it
    for (size_t k = 0; k < children.size(); ++k) {
      auto at = positions.find(&children[k]);
      if (at == positions.end() || at->second < expected || at->second >= parent.end ||
          (k == 0 && at->second != expected)) {
        return {};
      }
      places[k] = Place{parent.order, at->second, parent.end};
      if (k > 0) places[k - 1].end = at->second;
      expected = at->second + 1;
    }
    return places;
  }

 private:
  using Positions = std::unordered_map<const Element*, int, ElementHash, ElementEqual>;
  std::vector<std::optional<std::vector<Element>>> lists_;
  std::vector<Positions> positions_;
};

class TreeReader {
 public:
  TreeReader(AccessibilityServices& services, const std::vector<Element>& topElements,
             NodeArena& arena, const PreOrders* preOrders)
      : services_(services), topElements_(topElements), arena_(arena), preOrders_(preOrders) {}

  // None when an element taken for a leaf turns out to have children: the platform's
  // pre-order did not match its children, and the tree is to be read without it.
  std::optional<std::vector<ReadElement>> read() {
    std::vector<Candidate> level;
    level.reserve(topElements_.size());
    for (size_t i = 0; i < topElements_.size(); ++i) {
      level.push_back(Candidate{topElements_[i], -1,
                                preOrders_ != nullptr ? preOrders_->topPlace(i) : Place{}});
    }
    for (int depth = 0; !level.empty(); ++depth) {
      // A table's columns and groups are no nodes: what the level holds besides them is
      // past the bound before it is read, and the rest once they are known.
      if (depth > kMaxDepth || kept_.size() + nodesBesideTables(level) > kMaxNodes) {
        refuse(BridgeError::limit);
      }
      readRolesAndStates(level);
      checkTableChildRoles(level);
      readChildren(level);
      checkTableColumns(level);
      if (kept_.size() + nodesKept(level) > kMaxNodes) refuse(BridgeError::limit);
      level = keep(level);
    }
    // Every node before a bad table in pre-order is read and within the bounds, unless
    // some were taken for leaves on the list's word.
    if (badShape_) {
      if (assumedLeaves_.empty()) throw BridgeError::layout;
      refuse(BridgeError::layout);
    }
    if (!readLabels(readable(readFieldHolders(fieldHolders())))) return std::nullopt;
    return std::move(kept_);
  }

 private:
  void readRolesAndStates(std::vector<Candidate>& level) {
    requests_.clear();
    for (const Candidate& c : level) {
      requests_.push_back({&c.element, "AXRole"});
      requests_.push_back({&c.element, "AXEnabled"});
    }
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests_);
    for (size_t i = 0; i < level.size(); ++i) {
      Candidate& c = level[i];
      c.role = arena_.keep(text(reads[2 * i]));
      c.enabled = boolean(reads[2 * i + 1]).value_or(true);
    }
  }

  // The children of non-leaves, and whom each entry field labels or describes.
  void readChildren(std::vector<Candidate>& level) {
    requests_.clear();
    std::vector<Candidate*> askers;
    for (Candidate& c : level) {
      if (c.dropped) continue;
      if (isTextEntryRole(c.role)) {
        requests_.push_back({&c.element, "AXServesAsTitleForUIElements"});
        askers.push_back(&c);
      } else if (isLeafRole(c.role)) {
        continue;
      } else if (c.place.leaf()) {
        c.assumedLeaf = true;
      } else {
        requests_.push_back({&c.element, "AXChildren"});
        askers.push_back(&c);
      }
    }
    if (requests_.empty()) return;
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests_);
    for (size_t i = 0; i < reads.size(); ++i) {
      Candidate& c = *askers[i];
      if (requests_[i].attribute == "AXChildren") {
        c.children = children(reads[i]);
      } else {
        for (Element& target : children(reads[i])) labelledByFields_.push_back(std::move(target));
      }
    }
  }

  // Calls `check(begin, end)` for each run of the level's candidates that are the
  // children of one table; a parent's children sit together in its level.
  template <typename Check>
  void forEachTable(std::vector<Candidate>& level, Check check) {
    for (size_t begin = 0; begin < level.size();) {
      size_t end = begin + 1;
      while (end < level.size() && level[end].parent == level[begin].parent) ++end;
      int parent = level[begin].parent;
      if (parent >= 0 && kept_[parent].role == kTableRole) check(begin, end);
      begin = end;
    }
  }

  void refuseTable(std::vector<Candidate>& level, size_t begin, size_t end) {
    badShape_ = true;
    for (size_t i = begin; i < end; ++i) level[i].dropped = true;
  }

  // Every child of a table is a row, a column or a group.
  void checkTableChildRoles(std::vector<Candidate>& level) {
    forEachTable(level, [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) {
        std::string_view role = level[i].role;
        if (!isTablePartRole(role)) {
          refuseTable(level, begin, end);
          return;
        }
      }
    });
  }

  // Every column or group of a table holds cells of its rows, and only those; then only
  // the rows are kept, so each cell is in the snapshot once, under its row.
  void checkTableColumns(std::vector<Candidate>& level) {
    forEachTable(level, [&](size_t begin, size_t end) {
      if (level[begin].dropped) return;
      ElementSet cells(0, ElementHash{&services_}, ElementEqual{&services_});
      bool othersThanRows = false;
      for (size_t i = begin; i < end; ++i) {
        if (level[i].role != kRowRole) {
          othersThanRows = true;
          continue;
        }
        for (const Element& cell : level[i].children) cells.insert(&cell);
      }
      if (!othersThanRows) return;
      for (size_t i = begin; i < end; ++i) {
        if (level[i].role == kRowRole) continue;
        const std::vector<Element>& members = level[i].children;
        bool holdsCellsOnly = !members.empty();
        for (size_t m = 0; holdsCellsOnly && m < members.size(); ++m) {
          holdsCellsOnly = cells.contains(&members[m]);
        }
        if (!holdsCellsOnly) {
          refuseTable(level, begin, end);
          return;
        }
        level[i].dropped = true;
      }
    });
  }

  // The level's candidates that are surely nodes: all but a table's children, whose roles
  // are not yet read.
  size_t nodesBesideTables(const std::vector<Candidate>& level) const {
    size_t nodes = 0;
    for (const Candidate& c : level) {
      if (c.parent < 0 || kept_[c.parent].role != kTableRole) ++nodes;
    }
    return nodes;
  }

  static size_t nodesKept(const std::vector<Candidate>& level) {
    return static_cast<size_t>(
        std::count_if(level.begin(), level.end(), [](const Candidate& c) { return !c.dropped; }));
  }

  // A level reading meets a bound or a bad table where the node-by-node construction may
  // meet another refusal first: the first in pre-order decides, `found` if the tree has
  // changed since and shows none.
  [[noreturn]] void refuse(BridgeError found) {
    throw firstRefusal(services_, topElements_).value_or(found);
  }

  // Keeps the level's candidates that are not dropped and returns the next level: the
  // children of those kept.
  std::vector<Candidate> keep(std::vector<Candidate>& level) {
    size_t nextSize = 0;
    for (const Candidate& c : level) nextSize += c.dropped ? 0 : c.children.size();
    std::vector<Candidate> next;
    next.reserve(nextSize);
    for (Candidate& c : level) {
      if (c.dropped) continue;
      int position = static_cast<int>(kept_.size());
      if (c.parent >= 0) {
        ReadElement& parent = kept_[c.parent];
        if (parent.childCount++ == 0) parent.firstChild = position;
      }
      std::vector<Place> places = preOrders_ != nullptr
                                      ? preOrders_->childPlaces(c.place, c.children)
                                      : std::vector<Place>{};
      for (size_t k = 0; k < c.children.size(); ++k) {
        next.push_back(
            Candidate{std::move(c.children[k]), position, k < places.size() ? places[k] : Place{}});
      }
      kept_.push_back(ReadElement{.element = std::move(c.element),
                                  .role = c.role,
                                  .label = {},
                                  .enabled = c.enabled,
                                  .parent = c.parent});
      if (c.assumedLeaf) assumedLeaves_.push_back(position);
    }
    return next;
  }

  // Which kept elements hold an entry field among their descendants: few, the fields'
  // ancestors.
  std::vector<char> fieldHolders() const {
    std::vector<char> holdsField(kept_.size(), 0);
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (!isTextEntryRole(kept_[i].role)) continue;
      for (int p = kept_[i].parent; p >= 0 && !holdsField[p]; p = kept_[p].parent) {
        holdsField[p] = 1;
      }
    }
    return holdsField;
  }

  // Of every element holding an entry field: whom it labels or describes, whose names then
  // hold what is typed into the field, and, unless its role tells, whether the browser
  // names it from its content (a layout table's cell, say, comes as a group). Returns
  // which elements are named from content and hold a field.
  std::vector<char> readFieldHolders(const std::vector<char>& holdsField) {
    std::vector<char> namedWithField(kept_.size(), 0);
    requests_.clear();
    std::vector<size_t> askers;
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (!holdsField[i]) continue;
      requests_.push_back({&kept_[i].element, "AXServesAsTitleForUIElements"});
      askers.push_back(i);
      if (isNamedFromContent(kept_[i].role)) {
        namedWithField[i] = 1;
      } else {
        requests_.push_back({&kept_[i].element, kNamedFromContent});
        askers.push_back(i);
      }
    }
    if (requests_.empty()) return namedWithField;
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests_);
    for (size_t k = 0; k < reads.size(); ++k) {
      if (requests_[k].attribute == kNamedFromContent) {
        if (boolean(reads[k]).value_or(false)) namedWithField[askers[k]] = 1;
      } else {
        for (Element& target : children(reads[k])) labelledByFields_.push_back(std::move(target));
      }
    }
    return namedWithField;
  }

  // Which kept elements may be read for their labels: none that is an entry field or a
  // web area, is named from content and holds an entry field, or is labelled or described
  // by a field or by an element holding one.
  std::vector<char> readable(const std::vector<char>& namedWithField) {
    std::vector<char> readable(kept_.size(), 1);
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (isLeafRole(kept_[i].role) || namedWithField[i]) readable[i] = 0;
    }
    if (!labelledByFields_.empty()) {
      ElementSet labelled(labelledByFields_.size(), ElementHash{&services_},
                          ElementEqual{&services_});
      for (const Element& target : labelledByFields_) labelled.insert(&target);
      for (size_t i = 0; i < kept_.size(); ++i) {
        if (labelled.contains(&kept_[i].element)) readable[i] = 0;
      }
    }
    return readable;
  }

  // "AXTitle" and "AXDescription" of every readable element, then "AXValue" of the
  // static texts whose title is empty. The label is the first non-empty of title, value
  // and description. With them, "AXChildCount" of every element taken for a leaf, which
  // a backend gives with the name where it can; false when one has children after all,
  // or does not say.
  bool readLabels(const std::vector<char>& readable) {
    requests_.clear();
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (!readable[i]) continue;
      requests_.push_back({&kept_[i].element, "AXTitle"});
      requests_.push_back({&kept_[i].element, "AXDescription"});
    }
    size_t labelRequests = requests_.size();
    for (int i : assumedLeaves_) requests_.push_back({&kept_[i].element, "AXChildCount"});
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests_);
    for (size_t k = labelRequests; k < reads.size(); ++k) {
      if (!confirmsLeaf(reads[k])) return false;
    }
    requests_.clear();
    std::vector<std::pair<size_t, std::string>> waitingForValue;  // with the description
    size_t r = 0;
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (!readable[i]) continue;
      std::string title = text(reads[r++]);
      std::string description = text(reads[r++]);
      if (!title.empty()) {
        keepLabel(i, title);
      } else if (kept_[i].role == kStaticTextRole) {
        requests_.push_back({&kept_[i].element, "AXValue"});
        waitingForValue.emplace_back(i, std::move(description));
      } else {
        keepLabel(i, description);
      }
    }
    if (requests_.empty()) return true;
    reads = services_.copyAttributeValues(requests_);
    for (size_t k = 0; k < reads.size(); ++k) {
      std::string value = text(reads[k]);
      auto& [i, description] = waitingForValue[k];
      keepLabel(i, !value.empty() ? value : description);
    }
    return true;
  }

  // A child count read as zero; one that cannot be read leaves the assumption unchecked.
  static bool confirmsLeaf(const AttributeRead& read) {
    const double* count = std::get_if<double>(&read.value);
    return read.result == 0 && count != nullptr && *count == 0;
  }

  void keepLabel(size_t i, const std::string& label) {
    // A label of no more bytes than the bound has no more characters either: kept as read.
    kept_[i].label =
        arena_.keep(label.size() <= kMaxLabelCharacters
                        ? std::string_view(label)
                        : std::string_view(graphemePrefix(label, kMaxLabelCharacters)));
  }

  AccessibilityServices& services_;
  const std::vector<Element>& topElements_;
  NodeArena& arena_;
  const PreOrders* preOrders_;  // null: every child list is read
  std::vector<ReadElement> kept_;
  std::vector<int> assumedLeaves_;  // the kept elements taken for leaves
  std::vector<Element> labelledByFields_;
  std::vector<AttributeRequest> requests_;
  bool badShape_ = false;
};

}  // namespace

std::vector<ReadElement> readTree(AccessibilityServices& services,
                                  const std::vector<Element>& topElements, NodeArena& arena) {
  PreOrders preOrders(services, topElements);
  std::optional<std::vector<ReadElement>> read =
      TreeReader(services, topElements, arena, &preOrders).read();
  if (read) return std::move(*read);
  return *TreeReader(services, topElements, arena, nullptr).read();
}

}  // namespace dashbridge
