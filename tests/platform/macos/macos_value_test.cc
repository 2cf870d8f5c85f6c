// The macOS binding's reading of one attribute: each Core Foundation value type as the
// runtime hands it out, and each result code.

#include <string>
#include <variant>
#include <vector>

#include "binding_fixture.h"

namespace dashbridge {
namespace {

using macos_runtime::StandInMac;

// Reads single attributes through the services and checks the kind, the value and the result code
// that come out. Values the world format can express come from this world; the others are built by
// closures given to serveRaw, which return a new Core Foundation object for the binding to
// release. Result codes come from entries here, from fail() on the desktop, or from withdrawn
// trust. The fixture's check at the end of each test covers ownership, so a test that compares
// only values also fails if the binding keeps an object.
constexpr std::string_view kWorld = R"({
  "format": 1,
  "applications": [{"pid": 7, "element": {
    "id": "app", "role": "AXApplication", "focusedWindow": "window",
    "children": [{
      "id": "window", "role": "AXWindow", "title": "  Dashboard \n",
      "attributes": {
        "AXValue": {"number": 1}, "AXSubrole": {"other": true}, "AXChildCount": {"none": true},
        "AXDescription": {"error": -25212, "text": "stale"},
        "AXServesAsTitleForUIElements": {"error": -25204}
      },
      "children": [
        {"id": "tab", "role": "AXRadioButton", "selected": true, "enabled": false},
        {"id": "area", "role": "AXWebArea", "url": "https://dashboard.example.com/websites/list"}
      ]
    }]
  }}]
})";

class MacValueTest : public MacBindingTest {
 protected:
  void SetUp() override { serve(kWorld); }
};

// Each std::get names the expected kind and throws on another, which fails the test. The title
// keeps its spaces and line break, so nothing is trimmed at this level.
TEST_F(MacValueTest, EachValueTypeReadsAsItsKind) {
  EXPECT_EQ(std::get<std::string>(read("window", Attribute::title).value), "  Dashboard \n");
  EXPECT_EQ(std::get<bool>(read("tab", Attribute::selected).value), true);
  EXPECT_EQ(std::get<bool>(read("tab", Attribute::enabled).value), false);
  EXPECT_EQ(std::get<double>(read("window", Attribute::value).value), 1);
  EXPECT_EQ(std::get<Url>(read("area", Attribute::url).value).text(),
            "https://dashboard.example.com/websites/list");
  EXPECT_TRUE(std::holds_alternative<OtherValue>(read("window", Attribute::subrole).value));
  // Here the call succeeds but hands back nothing: the result is 0, not kAXErrorNoValue, and the
  // value is still empty.
  AttributeRead none = read("window", Attribute::childCount);
  EXPECT_EQ(none.result, 0);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(none.value));
}

// Every copy of an element is a new object: the binding must compare and hash by the
// element, not by the object.
TEST_F(MacValueTest, ElementsOfTwoCopiesAreEqualAndHashAlike) {
  Element application = services_->createApplication(7);
  Element first =
      std::get<Element>(services_->copyAttributeValue(application, Attribute::focusedWindow).value);
  Element second =
      std::get<Element>(services_->copyAttributeValue(application, Attribute::focusedWindow).value);
  // Checked first, because if both copies were the same object the equality and hash checks below
  // would prove nothing.
  EXPECT_NE(axElement(first), axElement(second));
  EXPECT_TRUE(services_->equal(first, second));
  EXPECT_EQ(services_->hash(first), services_->hash(second));
  std::vector<Element> children =
      std::get<std::vector<Element>>(read("window", Attribute::children).value);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_TRUE(services_->equal(children[0], element("tab")));
  EXPECT_FALSE(services_->equal(children[0], children[1]));
  // A null element is a valid argument here and equals no element.
  EXPECT_FALSE(services_->equal(first, nullptr));
}

// The children of a copied list outlive the list, which the binding releases at once.
TEST_F(MacValueTest, ListMembersOutliveTheList) {
  std::vector<Element> children =
      std::get<std::vector<Element>>(read("window", Attribute::children).value);
  ASSERT_EQ(children.size(), 2u);
  // The read goes through a member after the copied list is gone, so it works only if the handle
  // holds a reference of its own.
  EXPECT_EQ(
      std::get<std::string>(services_->copyAttributeValue(children[1], Attribute::role).value),
      "AXWebArea");
}

// One foreign member turns the whole value into OtherValue; the binding must not return a
// shortened list holding just the tab.
TEST_F(MacValueTest, AListWithAMemberThatIsNoElementIsNoList) {
  mac_->serveRaw(id("window"), "AXChildren",
                 {kAXErrorSuccess, [this] {
                    const void* members[] = {macos_runtime::makeElement(id("tab"), "the test"),
                                             macos_runtime::makePoint()};
                    CFArrayRef array =
                        CFArrayCreate(kCFAllocatorDefault, members, 2, &kCFTypeArrayCallBacks);
                    // The array's callbacks retain both members, so the references from their
                    // creation are given up here. The array then is their only owner, and
                    // releasing it frees them.
                    CFRelease(members[0]);
                    CFRelease(members[1]);
                    return static_cast<CFTypeRef>(array);
                  }});
  EXPECT_TRUE(std::holds_alternative<OtherValue>(read("window", Attribute::children).value));
}

// An empty list must stay a list: neither an absent value nor OtherValue will do, since std::get
// would throw on both.
TEST_F(MacValueTest, AnEmptyListIsAnEmptyListOfElements) {
  mac_->serveRaw(id("window"), "AXChildren",
                 {kAXErrorSuccess, [] {
                    return static_cast<CFTypeRef>(
                        CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks));
                  }});
  EXPECT_TRUE(std::get<std::vector<Element>>(read("window", Attribute::children).value).empty());
}

// Texts arrive as UTF-16 and are expected as UTF-8. U+1F600 is a pair of units and becomes the
// four bytes f0 9f 98 80, while half a pair on its own becomes one question mark and its
// neighbours stay.
TEST_F(MacValueTest, TextsKeepEveryCharacterAndMarkALoneSurrogate) {
  struct Case {
    const char* what;
    std::u16string units;
    // In the expected bytes the final "b" is a separate literal; written straight after \x80 it
    // would be taken as another hexadecimal digit.
    std::string text;
  } cases[] = {
      {"letters beyond ASCII", u"Caf\u00e9 \u65e5\u672c", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"},
      {"a character beyond the basic plane", u"a\U0001F600b",
       "a\xf0\x9f\x98\x80"
       "b"},
      {"a lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
      {"a lone low surrogate at the end", std::u16string(u"ab") + char16_t(0xDC00), "ab?"},
      {"the empty text", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mac_->serveRaw(id("window"), "AXTitle",
                   {kAXErrorSuccess,
                    [&c] { return static_cast<CFTypeRef>(macos_runtime::makeString(c.units)); }});
    EXPECT_EQ(std::get<std::string>(read("window", Attribute::title).value), c.text);
  }
}

// Resolving "collaborations" against /websites/list replaces the last segment and gives
// /websites/collaborations. In /websites/./x/../list the dot disappears and ".." cancels x,
// leaving /websites/list with its query.
TEST_F(MacValueTest, AURLReadsAsItsAbsoluteURL) {
  struct Case {
    const char* what;
    const char* base;  // null: no base
    const char* text;
    const char* absolute;
  } cases[] = {
      {"an absolute URL", nullptr, "https://dashboard.example.com/a?b#c",
       "https://dashboard.example.com/a?b#c"},
      {"a path against its base", "https://dashboard.example.com/websites/list", "collaborations",
       "https://dashboard.example.com/websites/collaborations"},
      {"a rooted path with dot segments", "https://dashboard.example.com/a/b",
       "/websites/./x/../list?page=2", "https://dashboard.example.com/websites/list?page=2"},
      {"a relative URL without a base stays relative", nullptr, "/websites/list", "/websites/list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mac_->serveRaw(id("area"), "AXURL",
                   {kAXErrorSuccess, [&c] {
                      CFURLRef base =
                          c.base == nullptr ? nullptr : macos_runtime::makeUrl(c.base, nullptr);
                      CFURLRef url = macos_runtime::makeUrl(c.text, base);
                      // The closure gives up its own reference to the base and hands out only the
                      // URL. CFRelease must not be given null, hence the condition.
                      if (base != nullptr) CFRelease(base);
                      return static_cast<CFTypeRef>(url);
                    }});
    EXPECT_EQ(std::get<Url>(read("area", Attribute::url).value).text(), c.absolute);
  }
}

// The same attribute fails with each code in turn, and the binding must pass the code on as it is
// instead of folding several into one.
TEST_F(MacValueTest, EachResultCodeComesThroughWithNoValue) {
  struct Case {
    const char* what;
    int result;
  } cases[] = {
      {"failure", kAXErrorFailure},
      {"illegal argument", kAXErrorIllegalArgument},
      {"invalid element", kAXErrorInvalidUIElement},
      {"cannot complete", kAXErrorCannotComplete},
      {"attribute unsupported", kAXErrorAttributeUnsupported},
      {"not implemented", kAXErrorNotImplemented},
      {"API disabled", kAXErrorAPIDisabled},
      {"no value", kAXErrorNoValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    desktop_->fail(id("window"), "AXTitle", c.result);
    AttributeRead failed = read("window", Attribute::title);
    EXPECT_EQ(failed.result, c.result);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(failed.value));
  }
}

// A failed copy that still hands back a value: the value is released, not kept.
TEST_F(MacValueTest, AFailedCopyWithAValueGivesNoValue) {
  // The world gives AXDescription both -25212 and the text "stale". The text must not show in the
  // value, and the ownership check in TearDown notices if it was kept.
  AttributeRead failed = read("window", Attribute::description);
  EXPECT_EQ(failed.result, kAXErrorNoValue);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(failed.value));
}

// Three causes are told apart: an attribute the element lacks, a process that does not exist and a
// process without trust. Trust goes last because every later read would fail for that reason.
TEST_F(MacValueTest, TheWorldsFailuresGiveTheirCodes) {
  EXPECT_EQ(read("window", Attribute::namedFromContent).result, kAXErrorAttributeUnsupported);
  Element missing = services_->createApplication(99);
  EXPECT_EQ(services_->copyAttributeValue(missing, Attribute::role).result,
            kAXErrorInvalidUIElement);
  desktop_->trusted = false;
  EXPECT_EQ(read("window", Attribute::title).result, kAXErrorAPIDisabled);
}

// The time-out is set on the application element and holds for requests made through it,
// not for the elements read out of it.
TEST_F(MacValueTest, TheMessagingTimeOutHoldsForTheApplicationElement) {
  Element application = services_->createApplication(7);
  services_->setMessagingTimeout(application, 2.0);
  desktop_->fail(id("app"), "AXFocusedWindow", kAXErrorCannotComplete);
  EXPECT_EQ(services_->copyAttributeValue(application, Attribute::focusedWindow).result,
            kAXErrorCannotComplete);
  EXPECT_EQ(mac_->secondsWaited(), 2.0);
  EXPECT_EQ(read("window", Attribute::servesAsTitleForUIElements).result, kAXErrorCannotComplete);
  // The total keeps running: 2.0 seconds from the application element, plus the default for the
  // window, whose handle is a different object with no time-out set.
  EXPECT_EQ(mac_->secondsWaited(), 2.0 + StandInMac::kDefaultMessagingTimeout);
}

}  // namespace
}  // namespace dashbridge
