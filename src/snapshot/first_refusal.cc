#include "snapshot/first_refusal.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "platform/readers.h"
#include "platform/roles.h"
#include "snapshot/tree_rules.h"

namespace dashbridge {
namespace {

// Siblings are read in bulk, a few at first and twice as many each time after, so that a
// long child list costs few round trips and the reads past the refusal stay fewer than
// those before it.
constexpr size_t kFirstSiblingReads = 8;

struct Visited {
  Element element;
  std::string role;
  std::vector<Element> children;
};

class DepthFirstCheck {
 public:
  explicit DepthFirstCheck(AccessibilityServices& services) : services_(services) {}

  // The siblings `elements` at `depth`, in order, each with its subtree.
  std::optional<BridgeError> siblings(std::span<const Element> elements, int depth) {
    if (elements.empty()) return std::nullopt;
    // Nothing is read of a node past a bound.
    if (depth > kMaxDepth) return BridgeError::limit;
    size_t chunk = kFirstSiblingReads;
    for (size_t next = 0; next < elements.size(); chunk *= 2) {
      if (count_ >= kMaxNodes) return BridgeError::limit;
      size_t n = std::min({elements.size() - next, chunk, kMaxNodes - count_});
      std::vector<Visited> read = roles(elements.subspan(next, n));
      readChildren(read);
      for (Visited& v : read) {
        if (std::optional<BridgeError> refusal = node(v, depth)) return refusal;
      }
      next += n;
    }
    return std::nullopt;
  }

 private:
  std::optional<BridgeError> node(const Visited& v, int depth) {
    if (++count_ > kMaxNodes) return BridgeError::limit;
    if (v.role == kTableRole) return table(v.children, depth + 1);
    return siblings(v.children, depth + 1);
  }

  // The table rule over the children of a table, then its rows at `depth`.
  std::optional<BridgeError> table(std::span<const Element> children, int depth) {
    std::vector<Visited> parts = roles(children);
    for (const Visited& part : parts) {
      if (!isTablePartRole(part.role)) return BridgeError::layout;
    }
    readChildren(parts);
    ElementSet cells(0, ElementHash{&services_}, ElementEqual{&services_});
    for (const Visited& part : parts) {
      if (part.role != kRowRole) continue;
      for (const Element& cell : part.children) cells.insert(&cell);
    }
    for (const Visited& part : parts) {
      if (part.role == kRowRole) continue;
      if (part.children.empty()) return BridgeError::layout;
      for (const Element& member : part.children) {
        if (!cells.contains(&member)) return BridgeError::layout;
      }
    }
    for (const Visited& part : parts) {
      if (part.role != kRowRole) continue;
      if (depth > kMaxDepth) return BridgeError::limit;
      if (std::optional<BridgeError> refusal = node(part, depth)) return refusal;
    }
    return std::nullopt;
  }

  std::vector<Visited> roles(std::span<const Element> elements) {
    std::vector<AttributeRequest> requests;
    for (const Element& element : elements) requests.push_back({&element, "AXRole"});
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
    std::vector<Visited> visited;
    for (size_t i = 0; i < elements.size(); ++i) {
      visited.push_back(Visited{elements[i], text(reads[i]), {}});
    }
    return visited;
  }

  // The children of every one of `visited` but the leaves.
  void readChildren(std::vector<Visited>& visited) {
    std::vector<AttributeRequest> requests;
    std::vector<Visited*> askers;
    for (Visited& v : visited) {
      if (isLeafRole(v.role)) continue;
      requests.push_back({&v.element, "AXChildren"});
      askers.push_back(&v);
    }
    if (requests.empty()) return;
    std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
    for (size_t i = 0; i < reads.size(); ++i) askers[i]->children = children(reads[i]);
  }

  AccessibilityServices& services_;
  size_t count_ = 0;  // the nodes built so far
};

}  // namespace

std::optional<BridgeError> firstRefusal(AccessibilityServices& services,
                                        const std::vector<Element>& topElements) {
  return DepthFirstCheck(services).siblings(topElements, 0);
}

}  // namespace dashbridge
