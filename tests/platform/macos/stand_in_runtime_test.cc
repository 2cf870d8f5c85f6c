// The stand-in macOS runtime itself: the ledger catches each kind of ownership fault, and
// the documented behaviours the binding relies on hold.

#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "binding_fixture.h"

namespace dashbridge {
namespace {

constexpr std::string_view kWorld = R"({
  "format": 1,
  "applications": [{"pid": 7, "element": {
    "id": "app", "role": "AXApplication", "title": "Browser",
    "attributes": {"AXHelp": {"none": true}, "AXDescription": {"error": -25204}},
    "children": [{"id": "window", "role": "AXWindow"}]
  }}]
})";

class StandInRuntimeTest : public MacBindingTest {
 protected:
  void SetUp() override { serve(kWorld); }

  CFStringRef string(std::string_view text) {
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                   static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
  }

  CFArrayRef children() {
    CFTypeRef value = nullptr;
    AXUIElementRef application = AXUIElementCreateApplication(7);
    CFStringRef name = string("AXChildren");
    EXPECT_EQ(AXUIElementCopyAttributeValue(application, name, &value), kAXErrorSuccess);
    CFRelease(name);
    CFRelease(application);
    return static_cast<CFArrayRef>(value);
  }
};

TEST_F(StandInRuntimeTest, TheLedgerNamesTheCallThatMadeAMisusedObject) {
  CFArrayRef list = children();
  const void* member = CFArrayGetValueAtIndex(list, 0);
  EXPECT_NONFATAL_FAILURE(CFRelease(member),
                          "AXUIElement window, made by AXUIElementCopyAttributeValue AXChildren, "
                          "which the caller does not own");
  CFRelease(list);
  EXPECT_NONFATAL_FAILURE(CFArrayGetCount(list), "after its last release");
  EXPECT_NONFATAL_FAILURE(CFRelease(list), "after its last release");

  CFStringRef kept = string("kept");
  EXPECT_NONFATAL_FAILURE(mac_->checkOwnership({}, "after the command"),
                          "CFString \"kept\", made by CFStringCreateWithBytes \"kept\", is still "
                          "owned after the command");
  CFRelease(kept);
  EXPECT_NONFATAL_FAILURE(CFRelease(kCFBooleanTrue), "kCFBooleanTrue, made by kCFBooleanTrue");
}

// A retained member outlives its array; a held reference is allowed once, not twice.
TEST_F(StandInRuntimeTest, TheLedgerCountsEveryReference) {
  CFArrayRef list = children();
  auto window = static_cast<AXUIElementRef>(CFRetain(CFArrayGetValueAtIndex(list, 0)));
  CFRelease(list);
  EXPECT_EQ(CFGetTypeID(window), AXUIElementGetTypeID());
  mac_->checkOwnership({window}, "with the window kept");
  CFRetain(window);
  EXPECT_NONFATAL_FAILURE(mac_->checkOwnership({window}, "with the window kept"),
                          "is still owned with the window kept");
  CFRelease(window);
  CFRelease(window);
}

TEST_F(StandInRuntimeTest, MultipleValuesGiveEachFailureItsPlaceOrStopAtTheFirst) {
  AXUIElementRef application = AXUIElementCreateApplication(7);
  const void* names[] = {string("AXTitle"), string("AXHelp"), string("AXDescription"),
                         string("AXRole")};
  CFArrayRef attributes = CFArrayCreate(kCFAllocatorDefault, names, 4, &kCFTypeArrayCallBacks);
  for (const void* name : names) CFRelease(name);

  CFArrayRef values = nullptr;
  ASSERT_EQ(AXUIElementCopyMultipleAttributeValues(application, attributes,
                                                   AXCopyMultipleAttributeOptions(0), &values),
            kAXErrorSuccess);
  ASSERT_EQ(CFArrayGetCount(values), 4);
  EXPECT_EQ(CFGetTypeID(CFArrayGetValueAtIndex(values, 0)), CFStringGetTypeID());
  EXPECT_EQ(CFArrayGetValueAtIndex(values, 1), kCFNull);
  auto error = static_cast<AXValueRef>(CFArrayGetValueAtIndex(values, 2));
  ASSERT_EQ(CFGetTypeID(error), AXValueGetTypeID());
  EXPECT_EQ(AXValueGetType(error), kAXValueTypeAXError);
  AXError code = kAXErrorSuccess;
  EXPECT_TRUE(AXValueGetValue(error, kAXValueTypeAXError, &code));
  EXPECT_EQ(code, kAXErrorCannotComplete);
  CFRelease(values);

  values = nullptr;
  EXPECT_EQ(AXUIElementCopyMultipleAttributeValues(
                application, attributes, kAXCopyMultipleAttributeOptionStopOnError, &values),
            kAXErrorCannotComplete);
  EXPECT_EQ(values, nullptr);
  CFRelease(attributes);
  CFRelease(application);
}

TEST_F(StandInRuntimeTest, StringBytesAreWholeCharacters) {
  CFStringRef text =
      macos_runtime::makeString(std::u16string(u"a\u00e9") + char16_t(0xD800) + u"\U0001F600");
  CFIndex length = CFStringGetLength(text);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8), 15);
  struct Case {
    const char* what;
    UInt8 lossByte;
    CFIndex bufferSize;  // -1: no buffer
    CFIndex converted;
    std::string bytes;
  } cases[] = {
      {"room for all", '?', 15, 5, "a\xc3\xa9?\xf0\x9f\x98\x80"},
      {"no buffer counts the bytes", '?', -1, 5, ""},
      {"no room for the last character", '?', 7, 3, "a\xc3\xa9?"},
      {"no room for a whole second character", '?', 2, 1, "a"},
      {"no loss byte stops at the lone surrogate", 0, 15, 2, "a\xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string buffer(15, '\0');
    CFIndex used = -1;
    CFIndex converted = CFStringGetBytes(
        text, CFRangeMake(0, length), kCFStringEncodingUTF8, c.lossByte, false,
        c.bufferSize < 0 ? nullptr : reinterpret_cast<UInt8*>(buffer.data()), c.bufferSize, &used);
    EXPECT_EQ(converted, c.converted);
    if (c.bufferSize < 0) {
      EXPECT_EQ(used, 8);
    } else {
      EXPECT_EQ(buffer.substr(0, static_cast<size_t>(used)), c.bytes);
    }
  }
  CFRelease(text);
  EXPECT_EQ(string("\xff not UTF-8"), nullptr);
}

TEST_F(StandInRuntimeTest, EqualValuesAreEqualAndHashAlike) {
  CFStringRef first = string("AXRole");
  CFStringRef second = string("AXRole");
  CFStringRef other = string("AXTitle");
  EXPECT_TRUE(CFEqual(first, second));
  EXPECT_EQ(CFHash(first), CFHash(second));
  EXPECT_FALSE(CFEqual(first, other));
  AXUIElementRef application = AXUIElementCreateApplication(7);
  EXPECT_FALSE(CFEqual(first, application));
  for (CFTypeRef ref : {static_cast<CFTypeRef>(first), static_cast<CFTypeRef>(second),
                        static_cast<CFTypeRef>(other), static_cast<CFTypeRef>(application)}) {
    CFRelease(ref);
  }
}

}  // namespace
}  // namespace dashbridge
