#include "platform/readers.h"

#include <gtest/gtest.h>

#include "platform/simulated/world_file.h"

namespace dashbridge {
namespace {

// One element "e" with the attributes of `elementKeys` (world-file element keys), the
// root of the application with process id 1, and a child "c".
struct ReaderWorld {
  explicit ReaderWorld(std::string_view elementKeys)
      : desktop(loadWorld(R"({"format": 1, "applications": [{"pid": 1, "element":
          {"id": "e", )" + std::string(elementKeys) +
                          R"(}}],
          "pages": {"p": {"children": [{"id": "c"}]}}})")),
        e(desktop->createApplication(1)) {}

  std::unique_ptr<SimulatedDesktop> desktop;
  Element e;
};

TEST(ReadersTest, TextIsTrimmedTextOrEmpty) {
  struct Case {
    const char* what;
    const char* title;
    const char* expected;
  } cases[] = {
      {"text", R"("Websites")", "Websites"},
      {"spaces and line breaks only", R"(" \n \r\n ")", ""},
      {"trimmed at both ends, inside kept", R"("\u00a0 My\n websites \n")", "My\n websites"},
      {"a number", R"(42)", ""},
      {"a boolean", R"(true)", ""},
      {"a URL", R"({"url": "https://h/"})", ""},
      {"an element", R"({"element": "c"})", ""},
      {"no value", R"({"none": true})", ""},
      {"a failed read that carries text", R"({"error": -25212, "text": "stale"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderWorld world(std::string(R"("title": )") + c.title);
    EXPECT_EQ(text(*world.desktop, world.e, Attribute::title), c.expected);
  }
  ReaderWorld unsupported(R"("role": "AXGroup")");
  EXPECT_EQ(text(*unsupported.desktop, unsupported.e, Attribute::title), "");
}

TEST(ReadersTest, ChildrenIsTheListOrEmpty) {
  struct Case {
    const char* what;
    const char* children;
  } cases[] = {
      {"unreadable", R"({"error": -25205})"}, {"empty list", R"([])"},
      {"no value", R"({"none": true})"},      {"one element, not a list", R"({"element": "c"})"},
      {"text", R"({"text": "c"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderWorld world(std::string(R"("children": )") + c.children);
    EXPECT_TRUE(children(*world.desktop, world.e).empty());
  }
  ReaderWorld world(R"("children": [{"id": "first"}, {"ref": "c"}, {"id": "last"}])");
  std::vector<Element> list = children(*world.desktop, world.e);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(world.desktop->idOf(list[0]), world.desktop->idNamed("first"));
  EXPECT_EQ(world.desktop->idOf(list[1]), world.desktop->idNamed("c"));
  EXPECT_EQ(world.desktop->idOf(list[2]), world.desktop->idNamed("last"));
}

TEST(ReadersTest, ElementIsNullUnlessTheValueIsAnElement) {
  struct Case {
    const char* what;
    const char* focusedWindow;
  } cases[] = {
      {"text", R"({"text": "c"})"},
      {"a number", R"({"number": 1})"},
      {"a list of elements", R"({"elements": ["c"]})"},
      {"another kind", R"({"other": true})"},
      {"no value", R"({"none": true})"},
      {"a failed read that carries an element", R"({"error": -25204, "element": "c"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderWorld world(std::string(R"("focusedWindow": )") + c.focusedWindow);
    EXPECT_EQ(element(*world.desktop, world.e, Attribute::focusedWindow), nullptr);
  }
  ReaderWorld world(R"("focusedWindow": "c")");
  Element window = element(*world.desktop, world.e, Attribute::focusedWindow);
  EXPECT_EQ(world.desktop->idOf(window), world.desktop->idNamed("c"));
}

TEST(ReadersTest, UrlTakesAUrlValueAsItIsAndParsesTrimmedText) {
  struct Case {
    const char* what;
    const char* url;
    std::optional<std::string> expected;
    int copies;
  } cases[] = {
      {"a URL value, read once", R"("https://h/a?b")", "https://h/a?b", 1},
      {"text with white space around it", R"({"text": " \n https://h/list \n"})", "https://h/list",
       2},
      {"empty text", R"({"text": ""})", std::nullopt, 2},
      {"text of white space only", R"({"text": "  "})", std::nullopt, 2},
      {"text the parser rejects", R"({"text": "https://a b/"})", std::nullopt, 2},
      {"a number", R"({"number": 1})", std::nullopt, 2},
      {"no value", R"({"none": true})", std::nullopt, 2},
      {"a failed read", R"({"error": -25205})", std::nullopt, 2},
      {"a failed read that carries a URL", R"({"error": -25212, "url": "https://h/"})",
       std::nullopt, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderWorld world(std::string(R"("url": )") + c.url);
    std::optional<Url> read = url(*world.desktop, world.e);
    EXPECT_EQ(read ? std::optional<std::string>(read->text()) : std::nullopt, c.expected);
    EXPECT_EQ(world.desktop->count("copy", "e", "AXURL"), c.copies);
    EXPECT_EQ(world.desktop->count("copy"), c.copies) << "no other attribute is read";
  }
}

TEST(ReadersTest, BooleanAndReadsOneAcceptOnlyTheirOwnKind) {
  ReaderWorld world(R"("selected": true, "enabled": false, "value": 1, "busy": "true",
                       "title": {"number": 1.0}, "description": {"boolean": true},
                       "subrole": {"error": -25212, "number": 1})");
  AccessibilityServices& services = *world.desktop;
  EXPECT_EQ(boolean(services, world.e, Attribute::selected), true);
  EXPECT_EQ(boolean(services, world.e, Attribute::enabled), false);
  EXPECT_EQ(boolean(services, world.e, Attribute::value), std::nullopt);
  EXPECT_EQ(boolean(services, world.e, Attribute::elementBusy), std::nullopt);
  EXPECT_EQ(boolean(services, world.e, Attribute::childCount), std::nullopt);
  auto readsOneOf = [&](Attribute attribute) {
    AttributeRead read = services.copyAttributeValue(world.e, attribute);
    return readsOne(read);
  };
  EXPECT_TRUE(readsOneOf(Attribute::value));
  EXPECT_TRUE(readsOneOf(Attribute::title));
  EXPECT_FALSE(readsOneOf(Attribute::description));
  EXPECT_FALSE(readsOneOf(Attribute::elementBusy));
  EXPECT_FALSE(readsOneOf(Attribute::subrole));
  EXPECT_FALSE(readsOneOf(Attribute::childCount));
}

// A bulk read answers every request as a single read would, one logged copy each in the
// order asked, and each reader gives for that answer what its reading form gives.
TEST(ReadersTest, ReadsOfABulkCopyGiveWhatTheReadingFormsGive) {
  ReaderWorld world(R"("title": " Sites \n", "description": 42, "value": 1,
                       "selected": true, "enabled": {"error": -25204, "boolean": false},
                       "focusedWindow": "c", "url": {"text": " https://h/x "},
                       "children": [{"ref": "c"}], "subrole": {"none": true})");
  SimulatedDesktop& desktop = *world.desktop;
  const Attribute attributes[] = {
      Attribute::title,   Attribute::description,   Attribute::value, Attribute::selected,
      Attribute::enabled, Attribute::focusedWindow, Attribute::url,   Attribute::children,
      Attribute::subrole, Attribute::childCount};
  std::vector<AttributeRequest> requests;
  for (Attribute attribute : attributes) requests.push_back({&world.e, attribute});
  desktop.clearCalls();
  std::vector<AttributeRead> reads = desktop.copyAttributeValues(requests);
  ASSERT_EQ(reads.size(), std::size(attributes));
  ASSERT_EQ(desktop.calls().size(), std::size(attributes));
  for (size_t i = 0; i < std::size(attributes); ++i) {
    SCOPED_TRACE(attributeName(attributes[i]));
    EXPECT_EQ(desktop.calls()[i].operation, "copy");
    EXPECT_EQ(desktop.calls()[i].argument, attributeName(attributes[i]));
    const Element& e = world.e;
    AttributeRead read = reads[i];
    EXPECT_EQ(text(read), text(desktop, e, attributes[i]));
    read = reads[i];
    EXPECT_EQ(boolean(read), boolean(desktop, e, attributes[i]));
    read = reads[i];
    EXPECT_EQ(desktop.idOf(element(read)), desktop.idOf(element(desktop, e, attributes[i])));
    read = reads[i];
    std::vector<Element> list = children(read);
    EXPECT_EQ(list.size(), attributes[i] == Attribute::children ? 1u : 0u);
  }
  EXPECT_EQ(text(reads[0]), "Sites");

  // The URL form makes the second read, of the text, only when the first holds no URL.
  desktop.clearCalls();
  std::optional<Url> link = url(desktop, world.e, reads[6]);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->text(), "https://h/x");
  EXPECT_EQ(desktop.count("copy", "e", "AXURL"), 1);
  ReaderWorld linked(R"("url": "https://h/y")");
  AttributeRequest request{&linked.e, Attribute::url};
  std::vector<AttributeRead> first = linked.desktop->copyAttributeValues({&request, 1});
  linked.desktop->clearCalls();
  link = url(*linked.desktop, linked.e, first[0]);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->text(), "https://h/y");
  EXPECT_EQ(linked.desktop->count("copy"), 0);
}

TEST(ReadersTest, SimulatedHashAgreesWithEqual) {
  ReaderWorld world(R"("children": [{"ref": "c"}, {"ref": "c"}, {"id": "d"}])");
  std::vector<Element> list = children(*world.desktop, world.e);
  ASSERT_EQ(list.size(), 3u);
  ASSERT_NE(list[0], list[1]);
  EXPECT_TRUE(world.desktop->equal(list[0], list[1]));
  EXPECT_EQ(world.desktop->hash(list[0]), world.desktop->hash(list[1]));
  EXPECT_NE(world.desktop->hash(list[0]), world.desktop->hash(list[2]));
}

}  // namespace
}  // namespace dashbridge
