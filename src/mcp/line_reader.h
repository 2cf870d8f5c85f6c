#ifndef DASHBRIDGE_MCP_LINE_READER_H_
#define DASHBRIDGE_MCP_LINE_READER_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dashbridge {

/// Reads up to `size` bytes of input into `buffer` and gives how many it read, 0 at the end
/// of input. A read that fails throws.
using ReadSome = std::function<std::size_t(char* buffer, std::size_t size)>;

/// One line of input, without its line feed.
struct InputLine {
  std::string text;
  /// The line is longer than the reader's bound: `text` is empty, and the rest of the line
  /// is skipped unread.
  bool tooLong = false;
};

/// Splits input into lines of at most `maxBytes` bytes each. A longer line is given as
/// tooLong as soon as it passes the bound, and its bytes up to its line feed are dropped as
/// they come, so that the reader never holds more than the bound and one read.
class LineReader {
 public:
  LineReader(ReadSome read, std::size_t maxBytes);

  /// The next line, or none at the end of input. A last line without a line feed is a line.
  std::optional<InputLine> next();

 private:
  // Reads more input into the buffer; false at the end of input.
  bool fill();

  ReadSome read_;
  std::size_t maxBytes_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool skipping_ = false;
  bool ended_ = false;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_MCP_LINE_READER_H_
