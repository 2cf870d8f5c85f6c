/*
 * Feeds a line reader from read functions that hand out chosen amounts, to check that line ends
 * are found wherever a read stops and that a line over the byte bound is reported once without
 * being kept.
 */
#include "mcp/line_reader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dashbridge {
namespace {

// The lines `input` splits into, read `step` bytes at a time with a bound of 8 bytes; a line
// over the bound as "<too long>".
std::vector<std::string> linesOf(const std::string& input, std::size_t step) {
  std::size_t at = 0;
  LineReader reader(
      [&](char* buffer, std::size_t size) {
        // The least of the buffer offered, the case's step and what is left; at the end of the
        // input that is 0, which tells the reader to stop.
        std::size_t count = std::min({size, step, input.size() - at});
        input.copy(buffer, count, at);
        at += count;
        return count;
      },
      8);
  std::vector<std::string> lines;
  while (std::optional<InputLine> line = reader.next()) {
    // Holds for a line over the bound as well, whose text may not grow with it.
    EXPECT_TRUE(line->text.size() <= 8);
    lines.push_back(line->tooLong ? "<too long>" : line->text);
  }
  // The reader gave up only once everything was consumed.
  EXPECT_EQ(at, input.size());
  return lines;
}

TEST(LineReaderTest, SplitsLinesWhereverTheReadsEnd) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"lines and empty lines", "ab\n\ncd\r\n", {"ab", "", "cd\r"}},
      {"a last line without a line feed", "ab\ncd", {"ab", "cd"}},
      {"a line as long as the bound", "12345678\nab\n", {"12345678", "ab"}},
      {"a line one byte longer", "123456789\nab\n", {"<too long>", "ab"}},
      {"a line far longer, told once", std::string(100, 'x') + "\nab\n", {"<too long>", "ab"}},
      {"a line too long at the end of input", "ab\n" + std::string(20, 'x'), {"ab", "<too long>"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    for (std::size_t step : {1, 3, 64 * 1024}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(step) + " bytes a read");
      EXPECT_EQ(linesOf(c.input, step), c.lines);
    }
  }
}

TEST(LineReaderTest, HoldsNoMoreThanTheBoundWhateverArrives) {
  // Megabytes without a line feed: told too long once, then dropped as they come.
  std::size_t left = 64 * 1024 * 1024;
  std::size_t reads = 0;
  LineReader reader(
      [&](char* buffer, std::size_t size) {
        std::size_t count = std::min(size, left);
        std::fill_n(buffer, count, '\0');
        left -= count;
        ++reads;
        return count;
      },
      1024);
  std::optional<InputLine> line = reader.next();
  ASSERT_TRUE(line.has_value());
  EXPECT_TRUE(line->tooLong);
  // A single read already goes past 1024 bytes, so the line is reported at once; the next call
  // takes in the rest and finds no further line.
  EXPECT_EQ(reads, 1u);
  EXPECT_EQ(reader.next(), std::nullopt);
  EXPECT_EQ(left, 0u);
}

}  // namespace
}  // namespace dashbridge
