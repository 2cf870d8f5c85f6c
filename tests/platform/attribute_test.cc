#include "platform/attribute.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace dashbridge {
namespace {

// Every attribute has its own name, which gives it back; the list of every attribute
// misses none, so that the inverse knows each one.
TEST(AttributeTest, EachAttributeHasItsOwnNameWhichGivesItBack) {
  std::set<std::string_view> names;
  int count = 0;
  for (int i = 0;; ++i) {
    auto attribute = static_cast<Attribute>(i);
    std::string_view name = attributeName(attribute);
    if (name.empty()) break;  // past the last case
    ++count;
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(name.starts_with("AX"));
    EXPECT_TRUE(names.insert(name).second) << "a name given twice";
    EXPECT_EQ(attributeNamed(name), attribute);
  }
  EXPECT_EQ(count, static_cast<int>(std::size(kAttributes)));
}

TEST(AttributeTest, ANameTheBridgeDoesNotReadIsNoAttribute) {
  for (std::string_view name : {"", "AXHelp", "AXPlaceholderValue", "axrole", "AXRole ", "Role"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(attributeNamed(name), std::nullopt);
  }
}

}  // namespace
}  // namespace dashbridge
