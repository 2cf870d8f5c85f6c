#ifndef DASHBRIDGE_SNAPSHOT_TREE_READING_H_
#define DASHBRIDGE_SNAPSHOT_TREE_READING_H_

#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "snapshot/node_arena.h"

namespace dashbridge {

/// One element of the page as the reading kept it: what becomes one node.
struct ReadElement {
  Element element;
  std::string_view role;   // in the arena, as are the labels
  std::string_view label;  // empty for the elements whose texts are not read
  bool enabled = true;
  int parent = -1;     // position in the reading; -1 for a top element
  int firstChild = 0;  // the kept children sit together, from this position
  int childCount = 0;
};

/// Reads the page below `topElements` level by level, each level's reads in a few bulk
/// reads: first the structure of the whole tree (role, enabled, children, and whom
/// entry fields label), then the labels of the elements that may be read. Entry
/// fields and nested web areas are leaves; an element named from its content that holds
/// an entry field, or one that an entry field labels or describes, is not read for its
/// label either, since the browser may have computed that label from what the user typed.
///
/// The result lists the elements level by level, the top elements first, each one's kept
/// children together; a table keeps its rows, and its columns and groups count for no
/// node. Throws limit for a tree past 6000 nodes or depth 40, and layout for a table of
/// unexpected shape, whichever a construction node by node, depth first, meets first: a
/// level that would take the tree past a bound is not read, and the refusal is then told
/// by firstRefusal.
std::vector<ReadElement> readTree(AccessibilityServices& services,
                                  const std::vector<Element>& topElements, NodeArena& arena);

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_TREE_READING_H_
