// The URL type and the text rules over any bytes: nothing crashes, and each keeps the
// promises its callers build on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "binding/provider_url.h"
#include "fuzz_check.h"
#include "platform/text.h"
#include "platform/url.h"

using namespace dashbridge;

namespace {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF), checked here without ICU so the repair is tested against something else.
bool isUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The normalized name of ASCII text, by the plain rule: lower-case, split at the six
// ASCII white-space characters, join the non-empty pieces with single spaces.
std::string asciiNormalizedName(std::string_view text) {
  std::string out;
  std::string piece;
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ' ';
    if ((c >= 0x09 && c <= 0x0D) || c == ' ') {
      if (!piece.empty()) out += (out.empty() ? "" : " ") + piece;
      piece.clear();
    } else {
      piece += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return out;
}

void checkUrl(std::string_view text) {
  std::optional<Url> url = Url::parse(text);
  providerURL(url);
  if (!url) return;
  FUZZ_CHECK(url->text() == text, "the URL's text is not the text parsed");
  FUZZ_CHECK(
      url->scheme().empty() || text.substr(0, url->scheme().size() + 1) == url->scheme() + ":",
      "the scheme does not open the text");
  if (url->host()) FUZZ_CHECK(contains(text, *url->host()), "the host is not in the text");
  if (url->user()) FUZZ_CHECK(contains(text, *url->user()), "the user is not in the text");
  if (url->port()) {
    FUZZ_CHECK(url->port()->find_first_not_of("0123456789") == std::string::npos,
               "a port that is not digits: " + *url->port());
  }
  FUZZ_CHECK(contains(text, url->path()), "the path is not in the text: " + url->path());
  if (url->query()) FUZZ_CHECK(contains(text, "?" + *url->query()), "the query is not in the text");
  if (url->fragment()) {
    std::string fragment = "#" + *url->fragment();
    FUZZ_CHECK(
        text.size() >= fragment.size() && text.substr(text.size() - fragment.size()) == fragment,
        "the fragment does not close the text");
  }
}

void checkTrim(std::string_view text, std::string_view (*trimmed)(std::string_view)) {
  std::string_view once = trimmed(text);
  FUZZ_CHECK(contains(text, once), "a trimmed text that is not part of the text");
  FUZZ_CHECK(trimmed(once) == once, "trimming twice takes more");
}

void checkText(std::string_view bytes, size_t count) {
  std::string text = repairUtf8(bytes);
  FUZZ_CHECK(isUtf8(text), "repaired text that is not UTF-8");
  FUZZ_CHECK(!isUtf8(bytes) || text == bytes, "the repair changed well-formed text");

  checkTrim(text, trimReaderWhiteSpace);
  checkTrim(text, trimNameWhiteSpace);
  checkTrim(bytes, trimReaderWhiteSpace);
  FUZZ_CHECK(isUtf8(lowercase(text)), "a lower-cased text that is not UTF-8");

  std::string name = normalizeName(text);
  FUZZ_CHECK(isUtf8(name), "a normalized name that is not UTF-8");
  FUZZ_CHECK(name.find_first_of("\t\n\v\f\r") == std::string::npos,
             "a normalized name that keeps a line break or tab");
  FUZZ_CHECK(isNormalizedName(text) == (name == text), "the quick test disagrees with normalizing");
  bool ascii = std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    std::string expected = asciiNormalizedName(text);
    FUZZ_CHECK(name == expected, "the ASCII name \"" + name + "\", not \"" + expected + "\"");
    // The same words after a non-ASCII one take the grapheme path; it must agree.
    std::string mixed = normalizeName("\u00e9 " + text);
    FUZZ_CHECK(mixed == (expected.empty() ? "\u00e9" : "\u00e9 " + expected),
               "the grapheme path gives \"" + mixed + "\"");
  }

  // The prefix opens the text and is either the whole text or `count` characters of it:
  // one character more makes it longer, one fewer shorter.
  std::string prefix = graphemePrefix(text, count);
  FUZZ_CHECK(text.compare(0, prefix.size(), prefix) == 0, "a prefix that does not open the text");
  FUZZ_CHECK(graphemePrefix(prefix, count) == prefix, "a prefix that a second cut shortens");
  if (prefix.size() < text.size()) {
    FUZZ_CHECK(graphemePrefix(text, count + 1).size() > prefix.size(),
               "a prefix of fewer than " + std::to_string(count) + " characters");
    FUZZ_CHECK(count == 0 || graphemePrefix(text, count - 1).size() < prefix.size(),
               "a prefix of more than " + std::to_string(count) + " characters");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkUrl(bytes);
  checkUrl(trimReaderWhiteSpace(repairUtf8(bytes)));
  size_t count = size == 0 ? 0 : data[0] % 40;
  checkText(bytes, count);
  return 0;
}
