#include "app/wire_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dashbridge {
namespace {

std::vector<CommandLine> readAll(const std::string& input) {
  std::istringstream in(input);
  std::vector<CommandLine> lines;
  while (std::optional<CommandLine> line = readCommandLine(in)) lines.push_back(*line);
  return lines;
}

// The action the one line of `input` names, or the reason it is refused with.
std::string answer(const std::string& input) {
  std::vector<CommandLine> lines = readAll(input);
  if (lines.size() != 1) return std::to_string(lines.size()) + " lines";
  try {
    return std::string(actionName(parseCommand(lines.front())));
  } catch (BridgeError error) {
    return std::string(reasonText(error));
  }
}

std::string repeat(std::string_view piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::string padTo(std::string text, size_t bytes) {
  text.resize(bytes, ' ');
  return text;
}

TEST(WireFormatTest, ReadsLinesUpToALineFeedOrTheEnd) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no input, no command", "", {}},
      {"line feeds", "a\nb\n", {"a", "b"}},
      {"CR LF is one terminator", "a\r\nb\r\n", {"a", "b"}},
      {"last line without terminator", "a\nb", {"a", "b"}},
      {"empty lines are commands", "\n\r\n", {"", ""}},
      {"a lone CR stays in the line", "a\rb\n", {"a\rb"}},
      {"a CR at the end of input stays", "a\r", {"a\r"}},
      {"only the CR right before LF goes", "a\r\r\n", {"a\r"}},
      {"NUL bytes are kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    for (const CommandLine& line : readAll(c.input)) {
      EXPECT_FALSE(line.tooLong);
      lines.push_back(line.bytes);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(WireFormatTest, KeepsOnlyTheStartOfALongLineAndReadsOnAfterIt) {
  std::vector<CommandLine> lines =
      readAll(std::string(255, 'x') + "\r\n" + std::string(256, 'y') + "\r\n" +
              std::string(100000, 'z') + "\nnext\n" + std::string(256, 'w'));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].bytes, std::string(255, 'x'));
  EXPECT_FALSE(lines[0].tooLong);
  EXPECT_TRUE(lines[1].tooLong);
  EXPECT_TRUE(lines[2].tooLong);
  EXPECT_LE(lines[2].bytes.size(), 256u);
  EXPECT_EQ(lines[3].bytes, "next");
  // Kept whole: the length test after repair refuses it.
  EXPECT_EQ(lines[4].bytes, std::string(256, 'w'));
}

TEST(WireFormatTest, ChecksCommandsInOrder) {
  const std::string open = R"({"action":"open"})";
  const std::string eAcute = "\xC3\xA9";
  struct Case {
    const char* what;
    std::string input;
    std::string answer;
  };
  const Case cases[] = {
      {"open", open, "open"},
      {"observe", R"({"action":"observe"})", "observe"},
      {"websites", R"({"action":"websites"})", "websites"},
      {"collaborations", R"({"action":"collaborations"})", "collaborations"},
      {"next-page", R"({"action":"next-page"})", "next-page"},
      {"white space around and inside", " \t{ \"action\" :\r\"observe\" } \t", "observe"},
      {"escaped key", R"({"\u0061ction":"open"})", "open"},
      {"escaped value", R"({"action":"next\u002dpage"})", "next-page"},
      {"escaped slash decodes to a slash", R"({"action":"next\/page"})", "action"},
      {"duplicate key: the last one wins", R"({"action":"observe","action":"open"})", "open"},
      {"duplicate key, last one unknown", R"({"action":"open","action":"close"})", "action"},

      {"empty line", "\n", "layout"},
      {"only a CR at the end of input", "\r", "layout"},
      {"only white space", " \t ", "layout"},
      {"bare string", R"("open")", "layout"},
      {"bare number", "42", "layout"},
      {"bare literal", "true", "layout"},
      {"null", "null", "layout"},
      {"truncated", R"({"action":"open")", "layout"},
      {"trailing garbage", open + "x", "layout"},
      {"two objects", open + open, "layout"},
      {"NUL then junk after the object", open + std::string("\0junk", 5), "layout"},
      {"NUL at the end", open + std::string(1, '\0'), "layout"},
      {"number out of range", R"({"action":"open","n":1e400})", "layout"},
      {"number out of range in an array", "[1e400]", "layout"},
      {"lone surrogate escape", R"({"action":"\ud800"})", "layout"},
      {"comment", open + "//", "layout"},
      {"trailing comma", R"({"action":"open",})", "layout"},
      {"single quotes", "{'action':'open'}", "layout"},
      {"ill-formed byte outside a string", "{\xFF}", "layout"},
      {"wrong shape but not JSON", R"(["open")", "layout"},

      {"extra member", R"({"action":"open","x":"y"})", "action"},
      {"key case", R"({"Action":"open"})", "action"},
      {"value case", R"({"action":"Open"})", "action"},
      {"value with a space", R"({"action":" open"})", "action"},
      {"number value", R"({"action":1})", "action"},
      {"null value", R"({"action":null})", "action"},
      {"object value", R"({"action":{}})", "action"},
      {"empty object", "{}", "action"},
      {"array", R"(["open"])", "action"},
      {"empty array", "[]", "action"},
      {"escaped NUL in the value", R"({"action":"open\u0000"})", "action"},
      {"ill-formed byte inside the value is repaired",
       "{\"action\":\"op\xFF"
       "en\"}",
       "action"},

      {"255 bytes", padTo(open, 255), "open"},
      {"256 bytes", padTo(open, 256), "action"},
      {"255 bytes and CR LF", padTo(open, 255) + "\r\n", "open"},
      {"256 bytes and CR LF", padTo(open, 256) + "\r\n", "action"},
      {"255 bytes and a CR at the end of input", padTo(open, 255) + "\r", "action"},
      {"255 bytes of two-byte characters, not JSON", repeat(eAcute, 127) + "x", "layout"},
      {"256 bytes of two-byte characters", repeat(eAcute, 128), "action"},
      {"100 three-byte characters", repeat("\xE2\x82\xAC", 100), "action"},
      {"85 bad bytes repair to 255", repeat("\xFF", 85), "layout"},
      {"85 bad bytes and one more repair to 256", repeat("\xFF", 85) + "x", "action"},
      {"a truncated sequence is one replacement", repeat("\xE2\x82", 85), "layout"},
      {"85 truncated sequences and one more", repeat("\xE2\x82", 85) + "x", "action"},
      {"an impossible prefix is one replacement per byte", repeat("\xF0\x80\x80", 28) + "abc",
       "layout"},
      {"an impossible prefix and one more", repeat("\xF0\x80\x80", 28) + "abcd", "action"},
      {"too long and not JSON", std::string(256, 'x'), "action"},
      {"a long line that is not JSON", std::string(100000, '{'), "action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(answer(c.input), c.answer);
  }
}

TEST(WireFormatTest, WritesCompactRepliesWithSortedKeysAndEscapedSlashes) {
  EXPECT_EQ(successReply(OpenResult{"org.example/\"browser\"\\\n\xC3\xA9"}),
            "{\"ok\":true,\"result\":{\"browser\":\"org.example\\/\\\"browser\\\"\\\\\\n\xC3\xA9\","
            "\"opened\":true}}\n");
  EXPECT_EQ(successReply(PressResult{}), "{\"ok\":true,\"result\":{\"clicked\":true}}\n");
  PageReport report{.signedIn = true,
                    .inList = true,
                    .loading = false,
                    .view = View::collaborations,
                    .domains = {"a.example", "b.example"},
                    .actions = {Action::collaborations, Action::nextPage}};
  EXPECT_EQ(successReply(report),
            "{\"ok\":true,\"result\":{\"actions\":[\"collaborations\",\"next-page\"],"
            "\"domains\":[\"a.example\",\"b.example\"],\"inList\":true,\"loading\":false,"
            "\"signedIn\":true,\"view\":\"collaborations\"}}\n");
  EXPECT_EQ(successReply(PageReport{}),
            "{\"ok\":true,\"result\":{\"actions\":[],\"domains\":[],\"inList\":false,"
            "\"loading\":false,\"signedIn\":false,\"view\":\"unknown\"}}\n");
  EXPECT_EQ(failureReply(BridgeError::browserUnavailable),
            "{\"ok\":false,\"reason\":\"browserUnavailable\"}\n");
}

TEST(WireFormatTest, WritesNothingForAResultThatIsNotUtf8) {
  EXPECT_EQ(successReply(OpenResult{"\xFF"}), std::nullopt);
  EXPECT_EQ(successReply(PageReport{.domains = {"ok", "\xC3"}}), std::nullopt);
}

}  // namespace
}  // namespace dashbridge
