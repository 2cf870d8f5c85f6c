/*
 * Builds D-Bus replies in memory and checks what the decoders make of them, with no bus or peer
 * involved. A body written as GVariant text becomes a method return through Reply, and the
 * decoders hand back an optional result. The cases fix which malformed bodies empty the whole
 * result and which merely drop one field.
 */
#include "platform/atspi/message_replies.h"

#include <gtest/gtest.h>

#include "platform/atspi/dbus_message_values.h"

namespace dashbridge {
namespace {

// A reply as an application would send it, its body in GVariant's text form.
class Reply {
 public:
  // The body is parsed as a format string, so it must hold no percent sign, which would ask for a
  // further argument. The parsed value starts with a floating reference, which is sunk here and
  // released once appended.
  explicit Reply(const char* body) : message_(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN)) {
    GVariant* arguments = g_variant_ref_sink(g_variant_new_parsed(body));
    appended_ = appendArguments(message_, arguments);
    g_variant_unref(arguments);
  }
  ~Reply() { dbus_message_unref(message_); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  DBusMessage* get() const {
    // A body that could not be appended fails the test that uses it, instead of passing for an odd
    // decoding result.
    EXPECT_TRUE(appended_);
    return message_;
  }

 private:
  DBusMessage* message_;
  bool appended_;
};

TEST(MessageRepliesTest, PropertiesNeedANameAndADescription) {
  // Name comes twice, and the first one has to win.
  Reply all(
      "({'Name': <'Websites'>, 'Description': <''>, 'ChildCount': <3>,"
      " 'Parent': <(':1.2', objectpath '/p')>, 'Attributes': <{'xml-roles': 'navigation'}>,"
      " 'Name': <'a second name'>},)");
  std::optional<AccessibleProperties> properties = accessiblePropertiesOf(all.get());
  ASSERT_TRUE(properties);
  EXPECT_EQ(properties->name, "Websites");
  EXPECT_EQ(properties->description, "");
  EXPECT_EQ(properties->childCount, 3);
  EXPECT_EQ(properties->attributes, (SubroleAttributes{"navigation", ""}));

  Reply withoutAttributes("({'Name': <'a'>, 'Description': <'b'>},)");
  properties = accessiblePropertiesOf(withoutAttributes.get());
  ASSERT_TRUE(properties);
  // An absent property stays empty, which callers can tell from a count of 0 or from attributes
  // without text.
  EXPECT_FALSE(properties->attributes);
  EXPECT_FALSE(properties->childCount);

  // Firefox's section for a header inside sectioning content carries its tag only.
  Reply tagOnly(
      "({'Name': <''>, 'Description': <''>, 'Attributes': <{'tag': 'header', 'display': "
      "'block'}>},)");
  properties = accessiblePropertiesOf(tagOnly.get());
  ASSERT_TRUE(properties);
  EXPECT_EQ(properties->attributes, (SubroleAttributes{"", "header"}));
  // Attributes of another type are none, the rest stays.
  Reply numberAttributes("({'Name': <'a'>, 'Description': <''>, 'Attributes': <7>},)");
  properties = accessiblePropertiesOf(numberAttributes.get());
  ASSERT_TRUE(properties);
  EXPECT_FALSE(properties->attributes);

  Reply numberName("({'Name': <7>, 'Description': <'b'>},)");
  EXPECT_FALSE(accessiblePropertiesOf(numberName.get()));
  Reply noDescription("({'Name': <'a'>},)");
  EXPECT_FALSE(accessiblePropertiesOf(noDescription.get()));
}

TEST(MessageRepliesTest, ListsOfReferencesAreWholeOrNone) {
  struct Case {
    const char* body;
    bool usable;
  };
  // One bad entry voids the list even after a good one. '1.42' fails because a bus name may start
  // with a digit only after a colon. The empty list needs its type spelled out, since the parser
  // has no element to infer it from.
  const Case cases[] = {
      {"([(':1.4', objectpath '/a'), ('org.a11y.atspi.Registry', objectpath '/b')],)", true},
      {"(@a(so) [],)", true},
      {"([(':1.4', objectpath '/a'), ('bad name', objectpath '/b')],)", false},
      {"([('', objectpath '/a')],)", false},
      {"([('1.42', objectpath '/a')],)", false},
      {"([(':1.4', objectpath '/org/a11y/atspi/null')],)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Reply reply(c.body);
    std::optional<std::vector<ObjectReference>> references = referencesOf(reply.get());
    EXPECT_EQ(references.has_value(), c.usable);
    if (references) {
      EXPECT_EQ(references->size(), referenceCount(reply.get()));
    }
  }
  Reply two("([(':1.4', objectpath '/a'), (':1.4', objectpath '/b')],)");
  EXPECT_EQ(referencesOf(two.get()),
            (std::vector<ObjectReference>{{":1.4", "/a"}, {":1.4", "/b"}}));
}

}  // namespace
}  // namespace dashbridge
