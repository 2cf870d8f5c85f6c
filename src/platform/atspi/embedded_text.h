#ifndef DASHBRIDGE_PLATFORM_ATSPI_EMBEDDED_TEXT_H_
#define DASHBRIDGE_PLATFORM_ATSPI_EMBEDDED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dashbridge {

/// The whole text of an element that keeps its text itself (Firefox), a U+FFFC where each
/// child object stands, with its offsets in characters, as the Text interface counts them.
class EmbeddedText {
 public:
  /// `text`: valid UTF-8.
  explicit EmbeddedText(std::string text);

  int characterCount() const { return static_cast<int>(starts_.size()) - 1; }
  /// Where the U+FFFC characters stand, in order.
  const std::vector<int>& objectOffsets() const { return objectOffsets_; }
  /// Characters [start, end), 0 <= start <= end <= characterCount().
  std::string_view characters(int start, int end) const;

 private:
  std::string text_;
  std::vector<std::size_t> starts_;  // the byte where each character starts, and the end
  std::vector<int> objectOffsets_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_EMBEDDED_TEXT_H_
