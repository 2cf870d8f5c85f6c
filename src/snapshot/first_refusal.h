#ifndef DASHBRIDGE_SNAPSHOT_FIRST_REFUSAL_H_
#define DASHBRIDGE_SNAPSHOT_FIRST_REFUSAL_H_

#include <optional>
#include <vector>

#include "base/bridge_error.h"
#include "platform/platform.h"

namespace dashbridge {

/// The refusal that building the tree below `topElements` node by node, depth first, meets
/// first: limit at the 6001st node or at a node of depth 41, layout at a table of
/// unexpected shape; none when the tree holds neither. Reads the tree depth first and
/// stops at the refusal, so it costs at most the reads of the nodes within the bounds and
/// of their tables' columns: it is asked only of a page that the level reading refuses,
/// to tell which refusal comes first.
std::optional<BridgeError> firstRefusal(AccessibilityServices& services,
                                        const std::vector<Element>& topElements);

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_FIRST_REFUSAL_H_
