#include "platform/text.h"

#include <unicode/brkiter.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <memory>

namespace dashbridge {
namespace {

bool isReaderWhiteSpace(UChar32 c) {
  if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == ' ') return true;
  if (c < 0x80) return false;
  int8_t type = u_charType(c);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isNameWhiteSpace(UChar32 c) {
  if (c < 0x80) return c == 0x09 || c == ' ';
  return u_charType(c) == U_SPACE_SEPARATOR;
}

// True when `text` starts and ends in a visible ASCII character, which neither trim set
// holds: most texts, and both trims give them back whole.
bool endsVisibleAscii(std::string_view text) {
  if (text.empty()) return false;
  auto front = static_cast<unsigned char>(text.front());
  auto back = static_cast<unsigned char>(text.back());
  return front > ' ' && front < 0x7F && back > ' ' && back < 0x7F;
}

template <typename Predicate>
std::string_view trim(std::string_view text, Predicate inSet) {
  if (text.empty() || endsVisibleAscii(text)) return text;
  const char* s = text.data();
  int32_t length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    if (c < 0 || !inSet(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(s, begin, previous, c);
    if (c < 0 || !inSet(c)) break;
    end = previous;
  }
  return text.substr(begin, end - begin);
}

// One grapheme iterator for the whole process: the bridge has one thread, and building
// an iterator costs far more than resetting its text.
icu::BreakIterator& graphemes(std::string_view text, UText& utext) {
  static std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<icu::BreakIterator>(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  }();
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
  iterator->setText(&utext, status);
  return *iterator;
}

// What the name rules do with each byte of a name: most are kept as they are. Looked up
// rather than tested, since names are normalized by the thousand.
enum class NameByte : uint8_t { kept, capital, whiteSpace, beyondAscii };

constexpr std::array<NameByte, 256> kNameBytes = [] {
  std::array<NameByte, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    kinds[c] = c >= 0x80                              ? NameByte::beyondAscii
               : c >= 'A' && c <= 'Z'                 ? NameByte::capital
               : (c >= 0x09 && c <= 0x0D) || c == ' ' ? NameByte::whiteSpace
                                                      : NameByte::kept;
  }
  return kinds;
}();

NameByte nameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

void appendPiece(std::string& out, std::string_view piece) {
  if (piece.empty()) return;
  if (!out.empty()) out += ' ';
  out += piece;
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
  std::string repaired;
  icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())))
      .toUTF8String(repaired);
  return repaired;
}

std::string_view trimReaderWhiteSpace(std::string_view text) {
  return trim(text, isReaderWhiteSpace);
}

std::string_view trimNameWhiteSpace(std::string_view text) { return trim(text, isNameWhiteSpace); }

std::string lowercase(std::string_view text) {
  // The full lower-case mapping of ASCII text is the plain one of its 26 capitals, and
  // most page texts are ASCII, so the case map is needed only beyond it.
  std::string lowered(text);
  bool ascii = true;
  for (char& c : lowered) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ascii) return lowered;
  static UCaseMap* caseMap = [] {
    UErrorCode status = U_ZERO_ERROR;
    return ucasemap_open("", 0, &status);
  }();
  lowered.resize(text.size());
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        ucasemap_utf8ToLower(caseMap, lowered.data(), static_cast<int32_t>(lowered.size()),
                             text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      lowered.resize(length);
      continue;
    }
    if (U_FAILURE(status)) return std::string(text);
    lowered.resize(length);
    return lowered;
  }
}

std::string normalizeName(std::string_view text) {
  std::string out;
  // In ASCII text every white-space character is a user-perceived character of its own
  // (CR LF is one, and both are white space), so no grapheme iteration is needed, and
  // lower-casing and folding are one pass over the text.
  out.resize(text.size());
  char* written = out.data();
  bool gap = false;
  bool ascii = true;
  for (char c : text) {
    NameByte kind = nameByte(c);
    if (kind == NameByte::whiteSpace) {
      gap = written != out.data();
      continue;
    }
    if (kind == NameByte::beyondAscii) {
      ascii = false;
      break;
    }
    if (gap) *written++ = ' ';
    gap = false;
    *written++ = kind == NameByte::capital ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (ascii) {
    out.resize(static_cast<size_t>(written - out.data()));
    return out;
  }
  out.clear();
  std::string lowered = lowercase(text);
  std::string_view whole(lowered);
  UText utext = UTEXT_INITIALIZER;
  icu::BreakIterator& iterator = graphemes(whole, utext);
  size_t pieceStart = 0;
  int32_t start = iterator.first();
  for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE;
       start = end, end = iterator.next()) {
    UChar32 first;
    int32_t offset = start;
    U8_NEXT(whole.data(), offset, static_cast<int32_t>(whole.size()), first);
    if (first >= 0 && u_hasBinaryProperty(first, UCHAR_WHITE_SPACE)) {
      appendPiece(out, whole.substr(pieceStart, start - pieceStart));
      pieceStart = end;
    }
  }
  appendPiece(out, whole.substr(pieceStart));
  utext_close(&utext);
  return out;
}

bool isNormalizedName(std::string_view text) {
  // ASCII text is normalized when it has no capital, no white space but single spaces
  // between words, and none at its ends.
  for (size_t i = 0; i < text.size(); ++i) {
    switch (nameByte(text[i])) {
      case NameByte::kept:
        continue;
      case NameByte::capital:
        return false;
      case NameByte::beyondAscii:
        return normalizeName(text) == text;
      case NameByte::whiteSpace:
        if (text[i] != ' ' || i == 0 || i + 1 == text.size() || text[i + 1] == ' ') {
          return false;
        }
    }
  }
  return true;
}

std::string graphemePrefix(std::string_view text, size_t count) {
  // A character takes at least one byte, so a text of at most `count` bytes is whole.
  if (text.size() <= count) return std::string(text);
  UText utext = UTEXT_INITIALIZER;
  icu::BreakIterator& iterator = graphemes(text, utext);
  int32_t end = iterator.first();
  for (size_t i = 0; i < count; ++i) {
    int32_t next = iterator.next();
    if (next == icu::BreakIterator::DONE) break;
    end = next;
  }
  utext_close(&utext);
  return std::string(text.substr(0, end));
}

}  // namespace dashbridge
