#include "platform/atspi/text_runs.h"

namespace dashbridge {

std::optional<std::vector<TextPiece>> textPieces(int characterCount,
                                                 const std::vector<int>& childOffsets) {
  std::vector<TextPiece> pieces;
  int runStart = 0;
  for (int child = 0; child < static_cast<int>(childOffsets.size()); ++child) {
    int offset = childOffsets[child];
    if (offset < runStart || offset >= characterCount) return std::nullopt;
    if (offset > runStart) pieces.push_back(TextPiece{-1, runStart, offset});
    pieces.push_back(TextPiece{child, offset, offset + 1});
    runStart = offset + 1;
  }
  if (characterCount > runStart) pieces.push_back(TextPiece{-1, runStart, characterCount});
  return pieces;
}

}  // namespace dashbridge
