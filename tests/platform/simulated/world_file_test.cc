#include "platform/simulated/world_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <variant>

#include "platform/readers.h"
#include "platform/text.h"
#include "support/page_world.h"

namespace dashbridge {
namespace {

using ElementId = SimulatedDesktop::ElementId;
const SimulatedDesktop::StoredAttribute* stored(const SimulatedDesktop& desktop,
                                                std::string_view name, std::string_view attribute) {
  const auto& attributes = desktop.element(elementId(desktop, name)).attributes;
  auto found = attributes.find(attribute);
  return found == attributes.end() ? nullptr : &found->second;
}

TEST(WorldFileTest, LoadsTheBuiltInSample) {
  std::unique_ptr<SimulatedDesktop> desktop = loadBuiltInSample();
  ASSERT_TRUE(desktop->frontmost);
  EXPECT_EQ(desktop->frontmost->bundleIdentifier, "org.example.browser");
  EXPECT_EQ(desktop->frontmost->processIdentifier, 501);
  EXPECT_EQ(desktop->defaultBrowser.bundleIdentifier, "org.example.browser");
  Element app = desktop->createApplication(501);
  Element window = element(*desktop, app, Attribute::focusedWindow);
  EXPECT_EQ(desktop->idOf(window), desktop->idNamed("window"));
  Element webArea = desktop->handle(elementId(*desktop, "webArea"));
  std::optional<Url> page = url(*desktop, webArea);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text(), "https://dashboard.example.com/");
  EXPECT_FALSE(children(*desktop, webArea).empty());
}

TEST(WorldFileTest, LoadsTheMinimalExampleFile) {
  std::unique_ptr<SimulatedDesktop> desktop =
      loadWorldFile(DASHBRIDGE_EXAMPLES "/minimal/world.json");
  EXPECT_TRUE(desktop->frontmost);
  EXPECT_TRUE(desktop->idNamed("webArea"));
}

TEST(WorldFileTest, AnEmptyWorldIsADesktopWithNothingOnIt) {
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(R"({"format": 1})");
  EXPECT_TRUE(desktop->trusted);
  EXPECT_EQ(desktop->session, SessionDictionary{});
  EXPECT_FALSE(desktop->defaultBrowser.location);
  EXPECT_TRUE(desktop->openAccepted);
  EXPECT_FALSE(desktop->frontmost);
  EXPECT_TRUE(desktop->pages.empty());
  EXPECT_EQ(desktop->currentPage, "");
}

TEST(WorldFileTest, ReadsTheDesktopServices) {
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(R"({
    "format": 1, "trusted": false, "openAccepted": false,
    "session": {"CGSSessionScreenIsLocked": true, "kind": "console", "count": 2,
                "home": {"url": "https://example.org/"}, "odd": {"other": true},
                "empty": {"none": true}},
    "defaultBrowser": {"location": "/Applications/B.app", "bundleReadable": false},
    "frontmost": {"pid": 77, "bundleIdentifier": null}})");
  EXPECT_FALSE(desktop->trusted);
  EXPECT_FALSE(desktop->openAccepted);
  ASSERT_TRUE(desktop->session);
  const SessionDictionary& session = *desktop->session;
  EXPECT_EQ(session.at("CGSSessionScreenIsLocked"), AttributeValue(true));
  EXPECT_EQ(session.at("kind"), AttributeValue(std::string("console")));
  EXPECT_EQ(session.at("count"), AttributeValue(2.0));
  EXPECT_EQ(session.at("home"), AttributeValue(*Url::parse("https://example.org/")));
  EXPECT_EQ(session.at("odd"), AttributeValue(OtherValue{}));
  EXPECT_EQ(session.at("empty"), AttributeValue());
  EXPECT_EQ(desktop->defaultBrowser.location, "/Applications/B.app");
  EXPECT_FALSE(desktop->defaultBrowser.bundleReadable);
  EXPECT_FALSE(desktop->defaultBrowser.bundleIdentifier);
  ASSERT_TRUE(desktop->frontmost);
  EXPECT_EQ(desktop->frontmost->processIdentifier, 77);
  EXPECT_FALSE(desktop->frontmost->bundleIdentifier);

  EXPECT_FALSE(loadWorld(R"({"format": 1, "session": null})")->session);
  EXPECT_FALSE(loadWorld(R"({"format": 1, "frontmost": null})")->frontmost);
  EXPECT_FALSE(loadWorld(R"({"format": 1, "defaultBrowser": null})")->defaultBrowser.location);
}

TEST(WorldFileTest, ShorthandKeysGiveTheirAttributesInThePlainJsonKinds) {
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(R"({"format": 1, "applications": [
    {"pid": 1, "element": {"id": "e", "role": "AXRow", "subrole": "AXSortButton",
      "title": 42, "description": "  padded  ", "value": true, "url": "https://h/p",
      "enabled": false, "selected": 1, "busy": "yes", "focusedWindow": "e",
      "children": []}}]})");
  Element e = desktop->handle(elementId(*desktop, "e"));
  struct Case {
    Attribute attribute;
    AttributeValue expected;
  } cases[] = {
      {Attribute::role, std::string("AXRow")},
      {Attribute::subrole, std::string("AXSortButton")},
      {Attribute::title, 42.0},
      {Attribute::description, std::string("  padded  ")},
      {Attribute::value, true},
      {Attribute::url, *Url::parse("https://h/p")},
      {Attribute::enabled, false},
      {Attribute::selected, 1.0},
      {Attribute::elementBusy, std::string("yes")},
      {Attribute::children, std::vector<Element>{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(attributeName(c.attribute));
    AttributeRead read = desktop->copyAttributeValue(e, c.attribute);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.value, c.expected);
  }
  EXPECT_TRUE(desktop->equal(element(*desktop, e, Attribute::focusedWindow), e));
  EXPECT_EQ(desktop->copyAttributeValue(e, Attribute::childCount).result, -25205);
}

TEST(WorldFileTest, TypedValuesWriteEveryKindAndFailure) {
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(R"({"format": 1, "applications": [
    {"pid": 1, "element": {"id": "e", "children": [{"id": "c"}],
      "title": {"error": -25204},
      "attributes": {
        "AXValue": {"text": "  https://x  "}, "AXSelected": {"boolean": true},
        "AXChildCount": {"number": 1.5}, "AXURL": {"url": "https://x/"},
        "AXFocusedWindow": {"element": "c"}, "AXServesAsTitleForUIElements": {"elements": ["c", "e"]},
        "AXSubrole": {"other": true}, "AXDescription": {"none": true},
        "AXRole": {"error": -25212, "text": "stale"}, "AXHelp": {"text": "kept"}}}}]})");
  Element e = desktop->handle(elementId(*desktop, "e"));
  struct Case {
    Attribute attribute;
    int result;
    AttributeValue value;
  } cases[] = {
      {Attribute::title, -25204, std::monostate{}},
      {Attribute::value, 0, std::string("  https://x  ")},
      {Attribute::selected, 0, true},
      {Attribute::childCount, 0, 1.5},
      {Attribute::url, 0, *Url::parse("https://x/")},
      {Attribute::subrole, 0, OtherValue{}},
      {Attribute::description, 0, std::monostate{}},
      {Attribute::role, -25212, std::string("stale")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(attributeName(c.attribute));
    AttributeRead read = desktop->copyAttributeValue(e, c.attribute);
    EXPECT_EQ(read.result, c.result);
    EXPECT_EQ(read.value, c.value);
  }
  ElementId c = elementId(*desktop, "c");
  auto one =
      std::get<SimulatedDesktop::ElementRef>(stored(*desktop, "e", "AXFocusedWindow")->value);
  EXPECT_EQ(one.id, c);
  auto many = std::get<SimulatedDesktop::ElementList>(
      stored(*desktop, "e", "AXServesAsTitleForUIElements")->value);
  EXPECT_EQ(many.ids, (std::vector<ElementId>{c, elementId(*desktop, "e")}));
  // A name the bridge never reads is kept all the same.
  EXPECT_EQ(std::get<std::string>(stored(*desktop, "e", "AXHelp")->value), "kept");
}

TEST(WorldFileTest, ReferencesShareOneElementAndMayPointForward) {
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(R"({"format": 1, "applications": [
    {"pid": 1, "element": {"id": "table", "role": "AXTable", "children": [
      {"role": "AXColumn", "children": [{"ref": "cell"}]},
      {"id": "row", "role": "AXRow", "children": [{"id": "cell", "role": "AXCell"}]}]}}]})");
  Element table = desktop->createApplication(1);
  std::vector<Element> columns = children(*desktop, children(*desktop, table)[0]);
  std::vector<Element> cells = children(*desktop, children(*desktop, table)[1]);
  ASSERT_EQ(columns.size(), 1u);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_TRUE(desktop->equal(columns[0], cells[0]));
  EXPECT_NE(columns[0], cells[0]);

  desktop->clearCalls();
  text(*desktop, children(*desktop, table)[0], Attribute::role);
  EXPECT_EQ(desktop->count("copy", "cell"), 0);
  EXPECT_EQ(desktop->count("copy", "table", "AXChildren"), 1);
  EXPECT_EQ(desktop->count("copy", "#1", "AXRole"), 1) << "an element without id is #<n>";
}

TEST(WorldFileTest, PagesAreShownByTheWebAreaAndSwitchedByPresses) {
  std::unique_ptr<SimulatedDesktop> desktop = loadWorld(R"({"format": 1,
    "applications": [{"pid": 1, "element": {"id": "webArea", "role": "AXWebArea",
      "url": "https://own/", "title": "kept", "showsPage": true}}],
    "pages": {
      "first": {"url": "https://h/first", "busy": false, "children": [
        {"id": "go", "role": "AXLink", "press": {"page": "second"}},
        {"id": "broken", "role": "AXLink", "press": {"result": -25200, "page": "second"}}]},
      "second": {"attributes": {"AXURL": {"text": " https://h/second "}}}},
    "page": "first"})");
  Element webArea = desktop->createApplication(1);
  EXPECT_EQ(url(*desktop, webArea)->text(), "https://h/first");
  EXPECT_EQ(text(*desktop, webArea, Attribute::title), "kept");
  EXPECT_EQ(boolean(*desktop, webArea, Attribute::elementBusy), false);

  Element broken = desktop->handle(elementId(*desktop, "broken"));
  EXPECT_EQ(desktop->press(broken), -25200);
  EXPECT_EQ(desktop->currentPage, "first");

  Element go = desktop->handle(elementId(*desktop, "go"));
  EXPECT_EQ(desktop->press(go), 0);
  EXPECT_EQ(desktop->currentPage, "second");
  EXPECT_EQ(url(*desktop, webArea)->text(), "https://h/second");
  EXPECT_TRUE(children(*desktop, webArea).empty()) << "the second page has no children";
}

// A world whose only application (pid 1) has the root element `element`.
std::string withElement(std::string_view element) {
  return R"({"format": 1, "applications": [{"pid": 1, "element": )" + std::string(element) + "}]}";
}

std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Why `line` is no good error line of a world file, or "": one line of a few hundred bytes
// of printable UTF-8.
std::string errorLineFault(const std::string& line) {
  if (line.size() > 420) return "longer than 420 bytes: " + std::to_string(line.size());
  if (repairUtf8(line) != line) return "not UTF-8";
  for (char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "a control character";
  }
  return "";
}

// Every line is short and printable whatever the file holds: a place or a key of any
// length is cut in its middle, and bytes that are not text are escaped.
TEST(WorldFileTest, RefusesBadWorldsWithOneLineSayingWhere) {
  const std::string longKey = repeated("k\u00e9y", 300000);
  struct Case {
    const char* what;
    std::string world;
    const char* message;
  } cases[] = {
      {"not JSON", R"({"format": 1,)", "not JSON: "},
      {"not an object", R"([])", "world: expected an object"},
      {"no format", R"({})", "format: missing"},
      {"later format", R"({"format": 2})", "format: 2 is not a format"},
      {"unknown top key", R"({"format": 1, "pagez": {}})", "world: unknown key \"pagez\""},
      {"duplicate key", R"({"format": 1, "applications": [{"pid": 1, "pid": 2}]})",
       "applications[0]: duplicate key \"pid\""},
      {"wrong type", R"({"format": 1, "trusted": "yes"})", "trusted: expected true or false"},
      {"session entry is a failed read", R"({"format": 1, "session": {"a": {"error": -1}}})",
       "session.a: a session entry is not"},
      {"session entry is an element",
       R"({"format": 1, "applications": [{"pid": 1, "element": {"id": "x"}}],
           "session": {"a": {"element": "x"}}})",
       "session.a: a session entry is not an element"},
      {"unknown browser key", R"({"format": 1, "defaultBrowser": {"path": "/A"}})",
       "defaultBrowser: unknown key \"path\""},
      {"frontmost without pid", R"({"format": 1, "frontmost": {"bundleIdentifier": "b"}})",
       "frontmost: missing key \"pid\""},
      {"pid not an integer", R"({"format": 1, "frontmost": {"pid": 1.5}})",
       "frontmost.pid: expected an integer"},
      {"pid out of range", R"({"format": 1, "frontmost": {"pid": 4294967296}})",
       "frontmost.pid: integer out of range"},
      {"application without element", R"({"format": 1, "applications": [{"pid": 1}]})",
       "applications[0]: missing key \"element\""},
      {"two applications with one pid",
       R"({"format": 1, "applications": [{"pid": 1, "element": {}},
                                         {"pid": 1, "element": {}}]})",
       "applications[1].pid: duplicate pid 1"},
      {"misspelt element key", withElement(R"({"children": [{}, {}, {"tittle": "x"}]})"),
       "applications[0].element.children[2]: unknown key \"tittle\""},
      {"duplicate id", withElement(R"({"id": "a", "children": [{"id": "a"}]})"),
       "applications[0].element.children[0].id: duplicate id \"a\""},
      {"id not text", withElement(R"({"id": 3})"), "applications[0].element.id: expected a text"},
      {"unknown reference", withElement(R"({"children": [{"ref": "nope"}]})"),
       "applications[0].element.children[0].ref: no element has the id \"nope\""},
      {"reference with more keys",
       withElement(R"({"id": "a", "children": [{"ref": "a", "role": "AXRow"}]})"),
       "applications[0].element.children[0]: unknown key \"role\""},
      {"focused window names no element", withElement(R"({"focusedWindow": "w"})"),
       "applications[0].element.focusedWindow: no element has the id \"w\""},
      {"URL text that does not parse", withElement(R"({"url": "https://a b/"})"),
       "applications[0].element.url: \"https://a b/\" is not a URL"},
      {"empty URL", R"({"format": 1, "pages": {"p": {"url": ""}}})",
       "pages.p.url: \"\" is not a URL"},
      {"null shorthand", withElement(R"({"title": null})"),
       "applications[0].element.title: expected a text, a number"},
      {"children not a list", withElement(R"({"children": "none"})"),
       "applications[0].element.children: expected a list of elements"},
      {"attribute given twice",
       withElement(R"({"title": "a", "attributes": {"AXTitle": {"text": "b"}}})"),
       "applications[0].element: \"AXTitle\" is given twice"},
      {"untyped attribute", withElement(R"({"attributes": {"AXName": "x"}})"),
       "applications[0].element.attributes.AXName: expected a typed value"},
      {"unknown value kind", withElement(R"({"attributes": {"AXName": {"string": "x"}}})"),
       "applications[0].element.attributes.AXName: unknown value kind \"string\""},
      {"two value kinds", withElement(R"({"value": {"text": "1", "number": 1}})"),
       "applications[0].element.value: a value has one kind"},
      {"error code zero", withElement(R"({"value": {"error": 0}})"),
       "applications[0].element.value.error: a failed read has a non-zero code"},
      {"other not true", withElement(R"({"value": {"other": false}})"),
       "applications[0].element.value.other: expected true"},
      {"elements not ids", withElement(R"({"attributes": {"AXRows": {"elements": [1]}}})"),
       "applications[0].element.attributes.AXRows.elements[0]: expected a text"},
      {"unknown page", R"({"format": 1, "page": "home"})", "page: no page is named \"home\""},
      {"press to no page",
       R"({"format": 1, "pages": {"p": {"children": [{"press": {"page": "q"}}]}}})",
       "pages.p.children[0].press.page: no page is named \"q\""},
      {"unknown press key", withElement(R"({"press": {"code": 1}})"),
       "applications[0].element.press: unknown key \"code\""},
      {"unknown page key", R"({"format": 1, "pages": {"p": {"title": "x"}}})",
       "pages.p: unknown key \"title\""},
      {"page url given twice",
       R"({"format": 1, "pages": {"p": {"url": "https://h/",
                                        "attributes": {"AXURL": {"none": true}}}}})",
       "pages.p: \"AXURL\" is given twice"},
      {"format not a number", R"({"format": [[1]]})", "format: expected the integer 1"},
      {"session key with a line feed", R"({"format": 1, "session": {"a\nb": {"error": -1}}})",
       "session[\"a\\nb\"]: a session entry is not"},
      {"page name with a line feed and a quote",
       R"({"format": 1, "pages": {"new\n\"page\"": {"title": "x"}}})",
       "pages[\"new\\n\\\"page\\\"\"]: unknown key \"title\""},
      {"page name with a dash stays bare",
       R"({"format": 1, "pages": {"second-page": {"url": ""}}})",
       "pages.second-page.url: \"\" is not a URL"},
      {"empty page name", R"({"format": 1, "pages": {"": {"busy": null}}})",
       "pages[\"\"].busy: expected a text"},
      {"attribute name with a line feed", withElement(R"({"attributes": {"AX\nName": "x"}})"),
       "applications[0].element.attributes[\"AX\\nName\"]: expected a typed value"},
      {"duplicate key below a key with a space",
       R"({"format": 1, "pages": {"a page": {"url": "https://h/", "url": "https://h/"}}})",
       "pages[\"a page\"]: duplicate key \"url\""},
      {"unknown key with a control character", "{\"format\": 1, \"a\\u0001\": 1}",
       "world: unknown key \"a\\u0001\""},
      {"a duplicate key a million lists deep",
       R"({"format": 1, "x": )" + repeated("[", 1000000) + R"({"a": 1, "a": 2})" +
           repeated("]", 1000000) + "}",
       "x[0][0]"},
      {"an unknown key of a megabyte", R"({"format": 1, ")" + longKey + R"(": 1})",
       "world: unknown key \"k\u00e9yk\u00e9y"},
      {"a text of a megabyte that is not a URL",
       R"({"format": 1, "pages": {"p": {"url": ")" + repeated("\u00e9", 500000) + R"("}}})",
       "pages.p.url: \"\u00e9\u00e9"},
      {"ill-formed bytes", "{\"format\": 1, \"trusted\": tr\xff\xfeue}",
       "not JSON: parse error at line 1, column 28: syntax error while parsing value - invalid "
       "literal; last read: '\"trusted\": tr\\xFF'"},
      {"a control character outside a text", "{\"format\": 1,\x01}", "not JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      loadWorld(c.world);
      ADD_FAILURE() << "loaded";
    } catch (const WorldFileError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_EQ(errorLineFault(message), "") << message;
    }
  }
}

// An element `levels` children lists above the element {"id": "deepest"}.
std::string nested(int levels) {
  std::string element;
  for (int i = 0; i < levels; ++i) element += R"({"children": [)";
  element += R"({"id": "deepest"})";
  for (int i = 0; i < levels; ++i) element += "]}";
  return element;
}

TEST(WorldFileTest, TakesAnyJsonNestingAndElementsUpToTheirBound) {
  const std::string deepList = repeated("[", 100000) + repeated("]", 100000);
  struct Case {
    const char* what;
    std::string world;
    // How the error line starts and ends, a long place cut in its middle; "" when the
    // world loads.
    std::string begins;
    std::string ends;
  };
  const Case cases[] = {
      {"256 levels of children", withElement(nested(256)), "", ""},
      {"257 levels", withElement(nested(257)), "applications[0].element.children[0].children[0]",
       ".children[0].children[0]: deeper than 256 levels of children"},
      {"5000 levels", withElement(nested(5000)), "applications[0].element.children[0]",
       ".children[0]: deeper than 256 levels of children"},
      {"256 levels on a page",
       R"({"format": 1, "pages": {"p": {"children": [)" + nested(255) + "]}}}", "", ""},
      {"257 levels on a page",
       R"({"format": 1, "pages": {"p": {"children": [)" + nested(256) + "]}}}",
       "pages.p.children[0].children[0]", ".children[0]: deeper than 256 levels of children"},
      {"a value nested 100000 deep", R"({"format": 1, "trusted": )" + deepList + "}",
       "trusted: expected true or false", "trusted: expected true or false"},
      {"a format nested 100000 deep", R"({"format": )" + deepList + "}",
       "format: expected the integer 1", "format: expected the integer 1"},
      {"a document nested 100000 deep", deepList, "world: expected an object",
       "world: expected an object"},
      {"100000 lists left open", repeated("[", 100000), "not JSON: ", ""},
      {"a key written twice 100000 lists deep",
       R"({"format": 1, "x": )" + repeated("[", 100000) + R"({"a": 1, "a": 2})" +
           repeated("]", 100000) + "}",
       "x[0][0][0]", "[0][0]: duplicate key \"a\""},
      {"objects nested 100000 deep",
       R"({"format": 1, "deep": )" + repeated(R"({"a": )", 100000) + "1" + repeated("}", 100000) +
           "}",
       "world: unknown key \"deep\"", "world: unknown key \"deep\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      std::unique_ptr<SimulatedDesktop> desktop = loadWorld(c.world);
      EXPECT_EQ(c.begins, "") << "loaded";
      EXPECT_TRUE(desktop->idNamed("deepest"));
    } catch (const WorldFileError& e) {
      std::string message = e.what();
      EXPECT_NE(c.begins, "");
      EXPECT_EQ(message.substr(0, c.begins.size()), c.begins);
      EXPECT_TRUE(message.ends_with(c.ends)) << message;
      EXPECT_EQ(errorLineFault(message), "") << message;
    }
  }
}

TEST(WorldFileTest, AFileErrorNamesThePath) {
  std::string bad = ::testing::TempDir() + "world_file_test_bad.json";
  std::ofstream(bad) << R"({"format": 1, "trusted": 1})";
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"/nonexistent/world.json", "/nonexistent/world.json: cannot read the world file"},
      {bad, bad + ": trusted: expected true or false"},
      {"/nonexistent/a\nb.json", "\"/nonexistent/a\\nb.json\": cannot read the world file"},
      {"/nonexistent/\xff.json", "/nonexistent/\\xFF.json: cannot read the world file"},
      {"/nonexistent/" + repeated("d/", 1000) + "world.json",
       "/nonexistent/" + repeated("d/", 22) + "d.../" + repeated("d/", 24) +
           "world.json: cannot read the world file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      loadWorldFile(c.path);
      ADD_FAILURE() << "loaded";
    } catch (const WorldFileError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  std::remove(bad.c_str());
}

}  // namespace
}  // namespace dashbridge
