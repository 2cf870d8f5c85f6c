#include "platform/atspi/embedded_text.h"

#include <gtest/gtest.h>

namespace dashbridge {
namespace {

// Offsets count characters, as the Text interface does, not bytes.
TEST(EmbeddedTextTest, CountsCharactersAndFindsTheObjectsCharacters) {
  EmbeddedText text("caf\u00e9 \uFFFC \U0001F600\uFFFC");
  EXPECT_EQ(text.characterCount(), 9);
  EXPECT_EQ(text.objectOffsets(), (std::vector<int>{5, 8}));
  EXPECT_EQ(text.characters(0, 5), "caf\u00e9 ");
  EXPECT_EQ(text.characters(6, 8), " \U0001F600");
  EXPECT_EQ(text.characters(9, 9), "");
  EmbeddedText empty("");
  EXPECT_EQ(empty.characterCount(), 0);
  EXPECT_TRUE(empty.objectOffsets().empty());
}

}  // namespace
}  // namespace dashbridge
