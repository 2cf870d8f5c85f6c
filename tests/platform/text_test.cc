#include "platform/text.h"

#include <gtest/gtest.h>

namespace dashbridge {
namespace {

// The readers trim general category Z, U+000A to U+000D and U+0085; names trim Zs and
// the tab only. The characters where the two sets differ decide which one is used.
TEST(TextTest, TheTwoTrimSetsDiffer) {
  struct Case {
    const char* what;
    const char* text;
    const char* reader;
    const char* name;
  } cases[] = {
      {"spaces", "  x  ", "x", "x"},
      {"tab", "\tx\t", "\tx\t", "x"},
      {"line feed and carriage return", "\r\nx\n", "x", "\r\nx\n"},
      {"vertical tab and form feed", "\vx\f", "x", "\vx\f"},
      {"no-break space", "\u00A0x\u00A0", "x", "x"},
      {"ideographic space", "\u3000x\u3000", "x", "x"},
      {"next line", "\u0085x\u0085", "x", "\u0085x\u0085"},
      {"line and paragraph separators", "\u2028x\u2029", "x", "\u2028x\u2029"},
      {"zero-width space is no white space", "\u200Bx", "\u200Bx", "\u200Bx"},
      {"inside is kept", " a \n b ", "a \n b", "a \n b"},
      {"only white space", " \n\u00A0\r\n ", "", "\n\u00A0\r\n"},
      {"a space in the middle of a line-break run", "\n \n", "", "\n \n"},
      {"stops at an ill-formed byte", " \xFF ", "\xFF", "\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(trimReaderWhiteSpace(c.text), c.reader);
    EXPECT_EQ(trimNameWhiteSpace(c.text), c.name);
  }
}

TEST(TextTest, LowercasesWithTheFullMappingAndNoLocale) {
  struct Case {
    const char* text;
    const char* lowered;
  } cases[] = {
      {"My WEBSITES", "my websites"},
      {"\u00C0\u00C9\u00CE", "\u00E0\u00E9\u00EE"},
      {"\u0130stanbul", "i\u0307stanbul"},           // dotted capital I maps to two code points
      {"I", "i"},                                    // no Turkish dotless i
      {"\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C2"},  // final sigma
      {"Stra\u00DFe", "stra\u00DFe"},
      {"\uFF21\uFF22", "\uFF41\uFF42"},  // full-width letters
      {"\u01C5", "\u01C6"},              // title-case digraph
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lowercase(c.text), c.lowered);
  }
}

TEST(TextTest, NormalizeNameFoldsEveryWhiteSpaceRunIntoOneSpace) {
  struct Case {
    const char* what;
    const char* text;
    const char* normalized;
  } cases[] = {
      {"ASCII runs and ends", "  My \t\tWebsites  ", "my websites"},
      {"line breaks", "Site\ntools\r\n", "site tools"},
      {"no-break space", "Next\u00A0page", "next page"},
      {"ideographic space", "Next\u3000page", "next page"},
      {"next line and line separator", "a\u0085b\u2028c", "a b c"},
      {"a space with a combining mark is one white-space character", "a \u0301b", "a b"},
      {"a combining mark after a letter stays", "e\u0301 X", "e\u0301 x"},
      {"zero-width space is no white space", "a\u200Bb", "a\u200Bb"},
      {"non-ASCII letters are lowered", "\u00C9T\u00C9  \u0130", "\u00E9t\u00E9 i\u0307"},
      {"white space only", " \n\u00A0\t", ""},
      {"empty", "", ""},
      {"already normalized", "site tools", "site tools"},
      {"a control character is no white space", "a\x01b", "a\x01b"},
      {"one capital", "site Tools", "site tools"},
      {"two spaces inside", "site  tools", "site tools"},
      {"a space at the end", "site ", "site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(normalizeName(c.text), c.normalized);
    // The quick test of whether normalizing would change anything agrees.
    EXPECT_EQ(isNormalizedName(c.text), std::string(c.text) == c.normalized);
  }
}

TEST(TextTest, CountsAndCutsUserPerceivedCharacters) {
  struct Case {
    const char* what;
    const char* text;
    size_t count;
    const char* firstTwo;
  } cases[] = {
      {"ASCII", "abc", 3, "ab"},
      {"combining marks", "e\u0301\u0302a\u0308z", 3, "e\u0301\u0302a\u0308"},
      {"emoji ZWJ sequence", "\U0001F469\u200D\U0001F469\u200D\U0001F467x\U0001F44D\U0001F3FD", 3,
       "\U0001F469\u200D\U0001F469\u200D\U0001F467x"},
      {"flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE", 3,
       "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"},
      {"CR LF is one character", "\r\nab", 3, "\r\na"},
      {"Devanagari syllable", "\u0928\u093F\u0928", 2, "\u0928\u093F\u0928"},
      {"shorter than the cut", "a", 1, "a"},
      {"empty", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text has `count` characters: so many keep it whole, one fewer does not.
    EXPECT_EQ(graphemePrefix(c.text, c.count), c.text);
    if (c.count > 0) {
      EXPECT_NE(graphemePrefix(c.text, c.count - 1), c.text);
    }
    EXPECT_EQ(graphemePrefix(c.text, 2), c.firstTwo);
  }
  EXPECT_EQ(graphemePrefix("e\u0301x", 0), "");
  EXPECT_EQ(graphemePrefix("ab", 5), "ab");
}

TEST(TextTest, RepairUtf8GivesOneReplacementPerMaximalSubpart) {
  struct Case {
    const char* what;
    const char* bytes;
    const char* repaired;
  } cases[] = {
      {"well-formed text is unchanged", "ok \u00E9\U0001F600", "ok \u00E9\U0001F600"},
      {"truncated three-byte sequence", "a\xE2\x82z", "a\uFFFDz"},
      {"truncated four-byte sequence at the end", "a\xF0\x9F\x98", "a\uFFFD"},
      {"lone continuation bytes", "\x80\x81x\xBF", "\uFFFD\uFFFDx\uFFFD"},
      {"overlong two-byte slash", "\xC0\xAF", "\uFFFD\uFFFD"},
      {"overlong three-byte slash", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bytes that never occur", "\xFE\xFF", "\uFFFD\uFFFD"},
      {"lead byte followed by a new sequence", "\xE2\xC3\xA9", "\uFFFD\u00E9"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(repairUtf8(c.bytes), c.repaired);
  }
  EXPECT_EQ(repairUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace dashbridge
