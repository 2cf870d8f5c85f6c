#include "platform/atspi/embedded_text.h"

#include <utility>

namespace dashbridge {
namespace {

// U+FFFC OBJECT REPLACEMENT CHARACTER in UTF-8.
constexpr std::string_view kObjectCharacter = "\xEF\xBF\xBC";

}  // namespace

EmbeddedText::EmbeddedText(std::string text) : text_(std::move(text)) {
  starts_.reserve(text_.size() + 1);
  for (std::size_t byte = 0; byte < text_.size(); ++byte) {
    // Every byte but a continuation byte starts a character.
    if ((static_cast<unsigned char>(text_[byte]) & 0xC0) == 0x80) continue;
    if (text_.compare(byte, kObjectCharacter.size(), kObjectCharacter) == 0) {
      objectOffsets_.push_back(static_cast<int>(starts_.size()));
    }
    starts_.push_back(byte);
  }
  starts_.push_back(text_.size());
}

std::string_view EmbeddedText::characters(int start, int end) const {
  return std::string_view(text_).substr(starts_[start], starts_[end] - starts_[start]);
}

}  // namespace dashbridge
