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
#include "snapshot/privacy_guard.h"
#include "snapshot/table_rule.h"
#include "snapshot/tree_level.h"
#include "snapshot/tree_rules.h"

namespace dashbridge {
namespace {

constexpr size_t kMaxLabelCharacters = 300;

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
      : services_(services),
        topElements_(topElements),
        arena_(arena),
        preOrders_(preOrders),
        tableRule_(services),
        privacyGuard_(services) {}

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
      if (depth > kMaxDepth ||
          kept_.size() + TableRule::nodesBesideTables(level, kept_) > kMaxNodes) {
        refuse(BridgeError::limit);
      }
      readRolesAndStates(level);
      tableRule_.checkChildRoles(level, kept_);
      readChildren(level);
      tableRule_.checkColumns(level, kept_);
      if (kept_.size() + nodesKept(level) > kMaxNodes) refuse(BridgeError::limit);
      level = keep(level);
    }
    // Every node before a bad table in pre-order is read and within the bounds, unless
    // some were taken for leaves on the list's word.
    if (tableRule_.metBadTable()) {
      if (assumedLeaves_.empty()) throw BridgeError::layout;
      refuse(BridgeError::layout);
    }
    if (!readLabels(privacyGuard_.readableElements(kept_))) return std::nullopt;
    return std::move(kept_);
  }

 private:
  void readRolesAndStates(std::vector<Candidate>& level) {
    requests_.clear();
    for (const Candidate& c : level) {
      requests_.push_back({&c.element, Attribute::role});
      requests_.push_back({&c.element, Attribute::enabled});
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
        requests_.push_back({&c.element, Attribute::servesAsTitleForUIElements});
        askers.push_back(&c);
      } else if (isLeafRole(c.role)) {
        continue;
      } else if (c.place.leaf()) {
        c.assumedLeaf = true;
      } else {
        requests_.push_back({&c.element, Attribute::children});
        askers.push_back(&c);
      }
    }
    if (requests_.empty()) return;
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests_);
    for (size_t i = 0; i < reads.size(); ++i) {
      Candidate& c = *askers[i];
      if (requests_[i].attribute == Attribute::children) {
        c.children = children(reads[i]);
      } else {
        privacyGuard_.noteLabelledByField(reads[i]);
      }
    }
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

  // The title and description of every readable element, then the value of the
  // static texts whose title is empty. The label is the first non-empty of title, value
  // and description. With them, the child count of every element taken for a leaf, which
  // a backend gives with the name where it can; false when one has children after all,
  // or does not say.
  bool readLabels(const std::vector<char>& readable) {
    requests_.clear();
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (!readable[i]) continue;
      requests_.push_back({&kept_[i].element, Attribute::title});
      requests_.push_back({&kept_[i].element, Attribute::description});
    }
    size_t labelRequests = requests_.size();
    for (int i : assumedLeaves_) requests_.push_back({&kept_[i].element, Attribute::childCount});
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
        requests_.push_back({&kept_[i].element, Attribute::value});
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
  TableRule tableRule_;
  PrivacyGuard privacyGuard_;
  std::vector<AttributeRequest> requests_;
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
