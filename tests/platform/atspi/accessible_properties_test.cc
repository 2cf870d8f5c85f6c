/*
 * Builds D-Bus replies in memory, without a bus connection, and hands them to the two readers,
 * accessiblePropertiesIn and stateBitsIn. GetAllReply is written in steps: its constructor opens
 * the array of properties, chained calls add entries, and read() closes the array and parses the
 * message, so read() must come last and once per object. GetStateReply is complete as soon as it
 * is constructed. The tests cover full replies, replies with missing or wrongly typed values, and
 * the joining of state words.
 */
#include "platform/atspi/accessible_properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace dashbridge {
namespace {

// A reply to Properties.GetAll, written entry by entry as an application sends it.
class GetAllReply {
 public:
  // The array stays open after construction. Its iterator is kept in entries_, so each later call
  // appends to the same array.
  GetAllReply() : message_(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN)) {
    dbus_message_iter_init_append(message_, &top_);
    dbus_message_iter_open_container(&top_, DBUS_TYPE_ARRAY, "{sv}", &entries_);
  }
  ~GetAllReply() { dbus_message_unref(message_); }
  // A copy would hold the same message pointer and unref it a second time.
  GetAllReply(const GetAllReply&) = delete;
  GetAllReply& operator=(const GetAllReply&) = delete;

  // libdbus takes the address of the value, which for a string is the address of the char pointer.
  // Capturing by reference is enough, since entry() runs the lambda before it returns.
  GetAllReply& text(const char* key, const char* value) {
    return entry(key, "s", [&](DBusMessageIter& variant) {
      dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
    });
  }
  // Signed, so that a negative child count can be written as well.
  GetAllReply& number(const char* key, dbus_int32_t value) {
    return entry(key, "i", [&](DBusMessageIter& variant) {
      dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &value);
    });
  }
  // Nests an array of string pairs inside the variant. An empty list still writes the property,
  // with an empty dictionary as its value.
  GetAllReply& attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    return entry("Attributes", "a{ss}", [&](DBusMessageIter& variant) {
      DBusMessageIter dictionary;
      dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "{ss}", &dictionary);
      for (const auto& [key, value] : pairs) {
        DBusMessageIter pair;
        // A dictionary entry takes no signature, unlike an array or a variant, hence the nullptr.
        // It must be closed before the next pair is opened.
        dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &pair);
        dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &key);
        dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &value);
        dbus_message_iter_close_container(&dictionary, &pair);
      }
      dbus_message_iter_close_container(&variant, &dictionary);
    });
  }
  // The parent reference, a structure the reader passes over.
  GetAllReply& parent() {
    return entry("Parent", "(so)", [&](DBusMessageIter& variant) {
      DBusMessageIter reference;
      const char* bus = ":1.2";
      const char* path = "/org/a11y/atspi/accessible/1";
      dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &reference);
      dbus_message_iter_append_basic(&reference, DBUS_TYPE_STRING, &bus);
      dbus_message_iter_append_basic(&reference, DBUS_TYPE_OBJECT_PATH, &path);
      dbus_message_iter_close_container(&variant, &reference);
    });
  }

  // The array must be closed before parsing, or the message would be incomplete. A second call
  // would close it again.
  std::optional<AccessibleProperties> read() {
    dbus_message_iter_close_container(&top_, &entries_);
    return accessiblePropertiesIn(message_);
  }

 private:
  // Writes one key with its variant; text("Name", "Websites") gives the key "Name" and a variant
  // of signature "s". appendValue must append exactly one value of the given type. The containers
  // are closed from the inside out, as libdbus requires.
  GetAllReply& entry(const char* key, const char* type,
                     const std::function<void(DBusMessageIter&)>& appendValue) {
    DBusMessageIter pair;
    DBusMessageIter variant;
    dbus_message_iter_open_container(&entries_, DBUS_TYPE_DICT_ENTRY, nullptr, &pair);
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&pair, DBUS_TYPE_VARIANT, type, &variant);
    appendValue(variant);
    dbus_message_iter_close_container(&pair, &variant);
    dbus_message_iter_close_container(&entries_, &pair);
    return *this;
  }

  DBusMessage* message_;
  // Both iterators are members because they are needed from the constructor until read() closes
  // the array.
  DBusMessageIter top_;
  DBusMessageIter entries_;
};

// The parent structure comes first, so the reader has to step over a non-string value before it
// meets a property it wants. From the attributes it must pick xml-roles out from between two
// others.
TEST(AccessiblePropertiesTest, ReadsTheFourPropertiesAndPassesOverTheRest) {
  GetAllReply reply;
  std::optional<AccessibleProperties> properties =
      reply.parent()
          .text("Name", "Websites")
          .text("Description", "Main menu")
          .attributes({{"tag", "nav"}, {"xml-roles", "navigation"}, {"display", "block"}})
          .number("ChildCount", 4)
          .text("Locale", "en-US")
          .text("AccessibleId", "")
          .read();
  ASSERT_TRUE(properties);
  EXPECT_EQ(properties->name, "Websites");
  EXPECT_EQ(properties->description, "Main menu");
  EXPECT_EQ(properties->xmlRoles, "navigation");
  EXPECT_EQ(properties->childCount, 4);
}

// A missing xml-roles gives an empty string and not a failed read, and zero children is a valid
// count, unlike the negative one below.
TEST(AccessiblePropertiesTest, AnElementWithoutRolesHasNoneAndALeafNoChildren) {
  GetAllReply reply;
  std::optional<AccessibleProperties> properties = reply.text("Name", "")
                                                       .text("Description", "")
                                                       .attributes({{"tag", "span"}})
                                                       .number("ChildCount", 0)
                                                       .read();
  ASSERT_TRUE(properties);
  EXPECT_EQ(properties->xmlRoles, "");
  EXPECT_EQ(properties->childCount, 0);
}

// Without all four, the binding falls back to one call each; a wrong value is no value.
TEST(AccessiblePropertiesTest, AReplyLackingAPropertyGivesNone) {
  struct Case {
    const char* what;
    std::function<void(GetAllReply&)> write;
  } cases[] = {
      {"no attributes",
       [](GetAllReply& r) { r.text("Name", "a").text("Description", "").number("ChildCount", 1); }},
      {"no child count",
       [](GetAllReply& r) { r.text("Name", "a").text("Description", "").attributes({}); }},
      {"a child count as text",
       [](GetAllReply& r) {
         // The text "1" is not converted: the type has to match, not just the content.
         r.text("Name", "a").text("Description", "").attributes({}).text("ChildCount", "1");
       }},
      {"a negative child count",
       [](GetAllReply& r) {
         r.text("Name", "a").text("Description", "").attributes({}).number("ChildCount", -1);
       }},
      {"a name as a number",
       [](GetAllReply& r) {
         r.number("Name", 7).text("Description", "").attributes({}).number("ChildCount", 1);
       }},
      {"nothing at all", [](GetAllReply&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own reply, as reading closes the array.
    GetAllReply reply;
    c.write(reply);
    EXPECT_FALSE(reply.read());
  }
}

// A reply to GetState holding `words`, or a text where the array belongs.
class GetStateReply {
 public:
  // An empty brace list picks this constructor over the text one, because the language prefers an
  // initializer_list parameter. GetStateReply({}) is therefore an empty array and not a null text.
  explicit GetStateReply(std::initializer_list<dbus_uint32_t> words)
      : message_(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN)) {
    DBusMessageIter top;
    DBusMessageIter array;
    dbus_message_iter_init_append(message_, &top);
    dbus_message_iter_open_container(&top, DBUS_TYPE_ARRAY, "u", &array);
    for (dbus_uint32_t word : words) {
      dbus_message_iter_append_basic(&array, DBUS_TYPE_UINT32, &word);
    }
    dbus_message_iter_close_container(&top, &array);
  }
  // Makes a well-formed message whose argument has the wrong type. DBUS_TYPE_INVALID ends the
  // argument list.
  explicit GetStateReply(const char* text)
      : message_(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN)) {
    dbus_message_append_args(message_, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
  }
  ~GetStateReply() { dbus_message_unref(message_); }
  GetStateReply(const GetStateReply&) = delete;
  GetStateReply& operator=(const GetStateReply&) = delete;

  // The message still belongs to this object. In the test the temporary reply lives until the end
  // of the full expression, which covers the call to stateBitsIn.
  DBusMessage* get() const { return message_; }

 private:
  DBusMessage* message_;
};

// Bit 0 of the second word becomes bit 32 of the set, so the first pair gives 256 + 4294967296 =
// 4294967552.
TEST(AccessiblePropertiesTest, StateWordsMakeOneSetLowestWordFirst) {
  // Enabled (8) in the first word, a state past 31 in the second.
  EXPECT_EQ(stateBitsIn(GetStateReply({1u << ATSPI_STATE_ENABLED, 1u}).get()),
            (std::uint64_t{1} << ATSPI_STATE_ENABLED) | (std::uint64_t{1} << 32));
  EXPECT_EQ(stateBitsIn(GetStateReply({1u << ATSPI_STATE_BUSY}).get()),
            std::uint64_t{1} << ATSPI_STATE_BUSY);
  // An empty array is a valid set with no states, while a reply of another type gives no value at
  // all, so callers can tell the two apart.
  EXPECT_EQ(stateBitsIn(GetStateReply({}).get()), std::uint64_t{0});
  EXPECT_FALSE(stateBitsIn(GetStateReply("enabled").get()));
}

}  // namespace
}  // namespace dashbridge
