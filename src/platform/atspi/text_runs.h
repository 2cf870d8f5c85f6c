#ifndef DASHBRIDGE_PLATFORM_ATSPI_TEXT_RUNS_H_
#define DASHBRIDGE_PLATFORM_ATSPI_TEXT_RUNS_H_

#include <optional>
#include <vector>

namespace dashbridge {

/// One piece of an element that keeps its text itself (Firefox): a child object, or a run
/// of the element's text between two child objects.
struct TextPiece {
  int child = -1;  // the child's index; -1 for a run of text
  int start = 0;   // a run's characters: [start, end) of the element's text
  int end = 0;
};

/// The pieces, in order, of an element whose text has `characterCount` characters and
/// whose child objects stand in it, one character each (U+FFFC), at `childOffsets`: the
/// children, and each non-empty run of text between them. None when the offsets do not
/// fit that text: not each in it, or not in the children's order.
std::optional<std::vector<TextPiece>> textPieces(int characterCount,
                                                 const std::vector<int>& childOffsets);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_TEXT_RUNS_H_
