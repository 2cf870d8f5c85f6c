#include "snapshot/first_refusal.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/readers.h"
#include "platform/roles.h"
#include "snapshot/tree_rules.h"

namespace dashbridge {
namespace {

// Siblings' roles are read in bulk, a few at first and twice as many each time after, so
// that a long child list costs few round trips and the reads past the refusal stay fewer
// than those before it.
constexpr size_t kFirstSiblingReads = 8;

class DepthFirstCheck {
 public:
  explicit DepthFirstCheck(AccessibilityServices& services)
      : services_(services), children_(0, ByElement{&services}, ByElement{&services}) {}

  // The siblings `elements` at `depth`, in order, each with its subtree.
  std::optional<BridgeError> siblings(std::span<const Element> elements, int depth) {
    if (elements.empty()) return std::nullopt;
    // Nothing is read of a node past a bound.
    if (depth > kMaxDepth) return BridgeError::limit;
    size_t chunk = kFirstSiblingReads;
    for (size_t next = 0; next < elements.size(); chunk *= 2) {
      if (count_ >= kMaxNodes) return BridgeError::limit;
      std::span<const Element> read =
          elements.subspan(next, std::min({elements.size() - next, chunk, kMaxNodes - count_}));
      std::vector<std::string> roles = rolesOf(read);
      for (size_t i = 0; i < read.size(); ++i) {
        if (std::optional<BridgeError> refusal = node(read[i], roles[i], depth)) return refusal;
      }
      next += read.size();
    }
    return std::nullopt;
  }

 private:
  // One node, then its subtree. Its children are read only now, so that the path from the
  // top holds one child list a level, however wide the tree.
  std::optional<BridgeError> node(const Element& element, std::string_view role, int depth) {
    if (++count_ > kMaxNodes) return BridgeError::limit;
    if (isLeafRole(role)) return std::nullopt;
    readChildren(std::span<const Element>(&element, 1));
    const std::vector<Element>& children = children_.at(element);
    if (role == kTableRole) return table(children, depth + 1);
    return siblings(children, depth + 1);
  }

  // The table rule over the children of a table, then its rows at `depth`.
  std::optional<BridgeError> table(std::span<const Element> parts, int depth) {
    std::vector<std::string> roles = rolesOf(parts);
    for (const std::string& role : roles) {
      if (!isTablePartRole(role)) return BridgeError::layout;
    }
    readChildren(parts);
    ElementSet cells(0, ElementHash{&services_}, ElementEqual{&services_});
    for (size_t i = 0; i < parts.size(); ++i) {
      if (roles[i] != kRowRole) continue;
      for (const Element& cell : children_.at(parts[i])) cells.insert(&cell);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (roles[i] == kRowRole) continue;
      const std::vector<Element>& members = children_.at(parts[i]);
      if (members.empty()) return BridgeError::layout;
      for (const Element& member : members) {
        if (!cells.contains(&member)) return BridgeError::layout;
      }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (roles[i] != kRowRole) continue;
      if (depth > kMaxDepth || ++count_ > kMaxNodes) return BridgeError::limit;
      if (std::optional<BridgeError> refusal = siblings(children_.at(parts[i]), depth + 1)) {
        return refusal;
      }
    }
    return std::nullopt;
  }

  std::vector<std::string> rolesOf(std::span<const Element> elements) {
    std::vector<AttributeRequest> requests;
    for (const Element& element : elements) requests.push_back({&element, Attribute::role});
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
    std::vector<std::string> roles;
    for (AttributeRead& read : reads) roles.push_back(text(read));
    return roles;
  }

  // Reads the children of those of `elements` not read before: an element met again, as a
  // shared one or in a cycle, costs no read and no copy of its list.
  void readChildren(std::span<const Element> elements) {
    std::vector<AttributeRequest> requests;
    for (const Element& element : elements) {
      if (!children_.contains(element)) requests.push_back({&element, Attribute::children});
    }
    if (requests.empty()) return;
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
    for (size_t i = 0; i < reads.size(); ++i) {
      children_.try_emplace(*requests[i].element, children(reads[i]));
    }
  }

  // Element handles as keys, by the element they denote.
  struct ByElement {
    AccessibilityServices* services;
    size_t operator()(const Element& element) const { return services->hash(element); }
    bool operator()(const Element& a, const Element& b) const { return services->equal(a, b); }
  };

  AccessibilityServices& services_;
  size_t count_ = 0;  // the nodes built so far
  // Lists are never dropped, so the spans of them that the path holds stay valid.
  std::unordered_map<Element, std::vector<Element>, ByElement, ByElement> children_;
};

}  // namespace

std::optional<BridgeError> firstRefusal(AccessibilityServices& services,
                                        const std::vector<Element>& topElements) {
  return DepthFirstCheck(services).siblings(topElements, 0);
}

}  // namespace dashbridge
