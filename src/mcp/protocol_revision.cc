#include "mcp/protocol_revision.h"

namespace dashbridge {

// Batches came with 2025-03-26 and left with 2025-06-18, which brought structured tool
// results; 2025-11-25 made argument errors tool errors and the unreadable id optional.
// Progress messages came with 2025-03-26.
const std::array<ProtocolRevision, 5> kProtocolRevisions = {{
    {"2025-11-25", false, true, true, true, true, true},
    {"2025-06-18", false, true, true, false, false, true},
    {"2025-03-26", true, true, false, false, false, true},
    {"2024-11-05", false, false, false, false, false, false},
    {"2024-10-07", false, false, false, false, false, false},
}};

const ProtocolRevision& negotiateRevision(std::string_view requested) {
  for (const ProtocolRevision& revision : kProtocolRevisions) {
    if (revision.name == requested) return revision;
  }
  return kProtocolRevisions.front();
}

}  // namespace dashbridge
