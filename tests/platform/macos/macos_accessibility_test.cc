// The macOS binding's accessibility services beyond one read: the multiple-values call,
// the permission prompt, the press and the request for page content.

#include <string>
#include <variant>
#include <vector>

#include "binding_fixture.h"

namespace dashbridge {
namespace {

constexpr std::string_view kWorld = R"({
  "format": 1,
  "pages": {"list": {}, "next": {}},
  "page": "list",
  "applications": [{"pid": 7, "element": {
    "id": "app", "role": "AXApplication", "focusedWindow": "window",
    "children": [{
      "id": "window", "role": "AXWindow", "title": "Dashboard",
      "attributes": {"AXChildCount": {"none": true},
                     "AXDescription": {"error": -25212, "text": "stale"}},
      "children": [
        {"id": "tab", "role": "AXRadioButton", "selected": true, "value": 1},
        {"id": "next", "role": "AXButton", "press": {"page": "next"}},
        {"id": "refusing", "role": "AXButton", "press": {"result": -25204}},
        {"id": "area", "role": "AXWebArea", "url": "https://dashboard.example.com/websites/list"}
      ]
    }]
  }}]
})";

class MacAccessibilityTest : public MacBindingTest {
 protected:
  void SetUp() override { serve(kWorld); }

  // Whether two reads agree: the same code and the same value, elements by the element.
  ::testing::AssertionResult sameRead(const AttributeRead& bulk, const AttributeRead& single) {
    if (bulk.result != single.result) {
      return ::testing::AssertionFailure() << "result " << bulk.result << ", not " << single.result;
    }
    // Once both variants are known to hold the same kind, the std::get calls on `single` below
    // cannot throw.
    if (bulk.value.index() != single.value.index()) {
      return ::testing::AssertionFailure()
             << "value of kind " << bulk.value.index() << ", not " << single.value.index();
    }
    // Two reads give two handles even for one element, so comparing the variants would compare
    // handles; equal() compares the elements behind them.
    if (auto* element = std::get_if<Element>(&bulk.value)) {
      if (!services_->equal(*element, std::get<Element>(single.value))) {
        return ::testing::AssertionFailure() << "another element";
      }
    } else if (auto* list = std::get_if<std::vector<Element>>(&bulk.value)) {
      const auto& other = std::get<std::vector<Element>>(single.value);
      if (list->size() != other.size()) return ::testing::AssertionFailure() << "another list";
      for (size_t i = 0; i < list->size(); ++i) {
        if (!services_->equal((*list)[i], other[i])) {
          return ::testing::AssertionFailure() << "another list";
        }
      }
    } else if (bulk.value != single.value) {
      return ::testing::AssertionFailure() << "another value";
    }
    return ::testing::AssertionSuccess();
  }
};

// Requests of several elements, interleaved: each result is the one a single copy gives,
// in the place of its request, successes, no value and failures alike.
TEST_F(MacAccessibilityTest, MultipleValuesAnswerEachRequestInItsPlace) {
  Element window = element("window");
  Element tab = element("tab");
  Element area = element("area");
  // The world has only process 7, so this handle stands for no element, and requests through it
  // fail with kAXErrorInvalidUIElement.
  Element missing = services_->createApplication(99);
  // The window's requests sit at places 0, 2, 4, 6, 9 and 10, between those of the others, so
  // results gathered per element must be put back by index. Each request points at a local
  // Element, which has to outlive the call.
  std::vector<AttributeRequest> requests = {
      {&window, Attribute::role},
      {&tab, Attribute::selected},
      {&window, Attribute::title},
      {&missing, Attribute::role},
      {&window, Attribute::childCount},
      {&tab, Attribute::namedFromContent},
      {&window, Attribute::description},
      {&area, Attribute::url},
      {&tab, Attribute::value},
      {&window, Attribute::children},
      {&window, Attribute::focusedWindow},
      {&missing, Attribute::title},
  };
  std::vector<AttributeRead> bulk = services_->copyAttributeValues(requests);
  ASSERT_EQ(bulk.size(), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(std::string(attributeName(requests[i].attribute)) + " of request " +
                 std::to_string(i));
    EXPECT_TRUE(sameRead(
        bulk[i], services_->copyAttributeValue(*requests[i].element, requests[i].attribute)));
  }
  // Fixed codes are checked too, since the loop above would also pass if both ways of reading were
  // wrong alike. Place 6 is the description, which the world gives a text beside its error.
  EXPECT_EQ(bulk[3].result, kAXErrorInvalidUIElement);
  EXPECT_EQ(bulk[5].result, kAXErrorAttributeUnsupported);
  EXPECT_EQ(bulk[6].result, kAXErrorNoValue);
}

// Without trust the call returns kAXErrorAPIDisabled and no array, so there are no places to read
// results from; every request must then carry the error of the call itself, with no value.
TEST_F(MacAccessibilityTest, MultipleValuesFailTogetherWhenTheCallFails) {
  desktop_->trusted = false;
  Element window = element("window");
  std::vector<AttributeRequest> requests = {{&window, Attribute::role},
                                            {&window, Attribute::title}};
  for (const AttributeRead& read : services_->copyAttributeValues(requests)) {
    EXPECT_EQ(read.result, kAXErrorAPIDisabled);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(read.value));
  }
}

// The expected record {true, 1} means a prompt entry that is true in a dictionary of one entry.
// Only one record may exist, so the plain trust question before it must not go through the call
// that takes options.
TEST_F(MacAccessibilityTest, ThePromptIsAskedWithThePromptOptionTrueAlone) {
  desktop_->trusted = false;
  EXPECT_FALSE(services_->isProcessTrusted());
  services_->promptForTrust();
  using PromptOptions = macos_runtime::StandInMac::PromptOptions;
  EXPECT_EQ(mac_->promptOptions(), (std::vector<PromptOptions>{PromptOptions{true, 1}}));
  EXPECT_EQ(desktop_->count("prompt"), 1);
  desktop_->trusted = true;
  EXPECT_TRUE(services_->isProcessTrusted());
}

TEST_F(MacAccessibilityTest, APressIsDeliveredAndItsResultComesBack) {
  EXPECT_EQ(services_->press(element("next")), kAXErrorSuccess);
  EXPECT_EQ(desktop_->currentPage, "next");
  EXPECT_EQ(services_->press(element("refusing")), kAXErrorCannotComplete);
  desktop_->trusted = false;
  // Refused before it reaches the desktop, this press leaves the count below at 1 rather than 2.
  EXPECT_EQ(services_->press(element("next")), kAXErrorAPIDisabled);
  EXPECT_EQ(desktop_->count("press", "next", "AXPress"), 1);
}

// Once per process: the role read, then "AXManualAccessibility", and only where that is
// refused "AXEnhancedUserInterface".
TEST_F(MacAccessibilityTest, PageContentIsAskedForOncePerProcess) {
  using Set = macos_runtime::StandInMac::AttributeSet;
  // Besides collecting the names in order, this checks that each setting went to the application
  // element with the value true.
  auto setNames = [this] {
    std::vector<std::string> names;
    for (const Set& set : mac_->attributeSets()) {
      EXPECT_EQ(set.element, id("app"));
      EXPECT_TRUE(set.value);
      names.push_back(set.attribute);
    }
    return names;
  };
  // The returned handle is dropped: the test is after the settings that creating it brings about.
  services_->createApplication(7);
  EXPECT_EQ(setNames(), std::vector<std::string>{"AXManualAccessibility"});
  services_->createApplication(7);
  EXPECT_EQ(setNames().size(), 1u);
  EXPECT_EQ(desktop_->count("copy", "app", "AXRole"), 1);

  mac_->refuseSetting("AXManualAccessibility", kAXErrorAttributeUnsupported);
  services_.emplace();
  services_->createApplication(7);
  EXPECT_EQ(setNames(), (std::vector<std::string>{"AXManualAccessibility", "AXManualAccessibility",
                                                  "AXEnhancedUserInterface"}));
}

}  // namespace
}  // namespace dashbridge
