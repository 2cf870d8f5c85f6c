#include "mcp/line_reader.h"

#include <algorithm>
#include <utility>

namespace dashbridge {
namespace {

constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

LineReader::LineReader(ReadSome read, std::size_t maxBytes)
    : read_(std::move(read)), maxBytes_(maxBytes), buffer_(kReadBytes) {}

bool LineReader::fill() {
  if (ended_) return false;
  std::size_t size = read_(buffer_.data(), buffer_.size());
  start_ = 0;
  end_ = size;
  ended_ = size == 0;
  return !ended_;
}

std::optional<InputLine> LineReader::next() {
  std::string line;
  while (true) {
    if (start_ == end_ && !fill()) {
      if (skipping_ || line.empty()) return std::nullopt;
      return InputLine{std::move(line)};
    }
    auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
    auto stop = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
    auto feed = std::find(begin, stop, '\n');
    std::size_t taken = static_cast<std::size_t>(feed - begin);
    start_ += taken + (feed == stop ? 0 : 1);
    if (skipping_) {
      if (feed != stop) skipping_ = false;
      continue;
    }
    if (line.size() + taken > maxBytes_) {
      skipping_ = feed == stop;
      return InputLine{{}, true};
    }
    line.append(begin, feed);
    if (feed != stop) return InputLine{std::move(line)};
  }
}

}  // namespace dashbridge
