#include "platform/atspi/text_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dashbridge {
namespace {

// The pieces as text: a child as "#index", a run as "[start,end)".
std::string describe(const std::optional<std::vector<TextPiece>>& pieces) {
  if (!pieces) return "none";
  std::string text;
  for (const TextPiece& piece : *pieces) {
    if (!text.empty()) text += " ";
    text += piece.child >= 0
                ? "#" + std::to_string(piece.child)
                : "[" + std::to_string(piece.start) + "," + std::to_string(piece.end) + ")";
  }
  return text;
}

TEST(TextPiecesTest, RunsSitBetweenTheChildrenInOrder) {
  struct Case {
    const char* what;
    int characterCount;
    std::vector<int> offsets;
    const char* expected;
  };
  const Case cases[] = {
      {"text alone", 14, {}, "[0,14)"},
      {"no text at all", 0, {}, ""},
      {"children only", 3, {0, 1, 2}, "#0 #1 #2"},
      // 'shop.example.com ￼': a cell's text before its one link.
      {"text, then a child", 18, {17}, "[0,17) #0"},
      {"a child, then text", 9, {0}, "#0 [1,9)"},
      {"a space between two children", 3, {0, 2}, "#0 [1,2) #1"},
      {"text around children", 10, {2, 5}, "[0,2) #0 [3,5) #1 [6,10)"},
      {"a child past the text", 3, {3}, "none"},
      {"children out of order", 4, {2, 1}, "none"},
      {"two children in one place", 4, {1, 1}, "none"},
      {"a negative place", 4, {-1}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(textPieces(c.characterCount, c.offsets)), c.expected);
  }
}

}  // namespace
}  // namespace dashbridge
