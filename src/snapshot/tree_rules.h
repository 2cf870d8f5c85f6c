#ifndef DASHBRIDGE_SNAPSHOT_TREE_RULES_H_
#define DASHBRIDGE_SNAPSHOT_TREE_RULES_H_

#include <cstddef>
#include <string_view>
#include <unordered_set>

#include "platform/platform.h"
#include "platform/roles.h"

namespace dashbridge {

/// The most nodes a snapshot holds, and the deepest a node may lie (top nodes at 0).
inline constexpr size_t kMaxNodes = 6000;
inline constexpr int kMaxDepth = 40;

/// Nothing of these but their states (and whom a field labels) is ever read, so what the
/// user typed never enters the snapshot.
inline bool isLeafRole(std::string_view role) {
  return isTextEntryRole(role) || role == kWebAreaRole;
}

/// The roles a table's children may have: its rows, and the columns and groups that hold
/// the rows' cells again.
inline bool isTablePartRole(std::string_view role) {
  return role == kRowRole || role == kColumnRole || role == kGroupRole;
}

/// Element handles by the element they denote, for sets keyed by element.
struct ElementHash {
  AccessibilityServices* services;
  size_t operator()(const Element* element) const { return services->hash(*element); }
};
struct ElementEqual {
  AccessibilityServices* services;
  bool operator()(const Element* a, const Element* b) const { return services->equal(*a, *b); }
};
using ElementSet = std::unordered_set<const Element*, ElementHash, ElementEqual>;

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_TREE_RULES_H_
