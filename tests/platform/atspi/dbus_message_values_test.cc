#include "platform/atspi/dbus_message_values.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace dashbridge {
namespace {

// A method call as libdbus makes it, ready for arguments.
DBusMessage* newCall() {
  return dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                      "org.a11y.atspi.Accessible", "GetChildren");
}

// `message` as the other end reads it: marshalled, and parsed back by libdbus.
DBusMessage* overTheWire(DBusMessage* message) {
  dbus_message_set_serial(message, 1);
  char* bytes = nullptr;
  int length = 0;
  EXPECT_TRUE(dbus_message_marshal(message, &bytes, &length));
  DBusMessage* parsed = dbus_message_demarshal(bytes, length, nullptr);
  dbus_free(bytes);
  EXPECT_NE(parsed, nullptr);
  return parsed;
}

// Every type the protocol can carry reads back as the value that was sent.
TEST(DBusMessageValuesTest, ValuesComeBackAsTheyWereSent) {
  const char* const values[] = {
      "()",
      "(true, false)",
      "(byte 0xff, int16 -2, uint16 65535, -2147483647, uint32 4294967295)",
      "(int64 -9223372036854775807, uint64 18446744073709551615, -1.5)",
      "('', 'text ü \u20ac', objectpath '/', objectpath '/a/b_2', signature 'a{sv}')",
      "(@a(so) [],)",
      "([(':1.7', objectpath '/x'), ('org.a11y.atspi.Registry', objectpath '/y')],)",
      "({'Name': <'Websites'>, 'ChildCount': <3>, 'Box': <(1, 2, [uint32 3])>},)",
      "(@a{ss} {}, {'tag': 'td'})",
      "(<<'a variant in a variant'>>, <@a{sv} {}>)",
      "([[1], @ai [], [2, 3]], [([(uint32 1, [('', objectpath '/')])],)])",
  };
  for (const char* text : values) {
    SCOPED_TRACE(text);
    GVariant* sent = g_variant_ref_sink(g_variant_new_parsed(text));
    DBusMessage* call = newCall();
    ASSERT_TRUE(appendArguments(call, sent));
    DBusMessage* received = overTheWire(call);
    GVariant* body = bodyOf(received);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(g_variant_equal(body, sent)) << g_variant_print(body, TRUE);
    g_variant_unref(body);
    dbus_message_unref(received);
    dbus_message_unref(call);
    g_variant_unref(sent);
  }
}

// What the protocol cannot carry is refused before libdbus sees it, which would end the
// process.
TEST(DBusMessageValuesTest, ValuesTheProtocolCannotCarryAreRefused) {
  testing::internal::CaptureStderr();
  const char* const values[] = {
      "'not a tuple'", "(@mi 3,)", "(<()>,)", "([()],)", "(handle 0,)", "('a', @ms nothing)",
  };
  for (const char* text : values) {
    SCOPED_TRACE(text);
    GVariant* arguments = g_variant_ref_sink(g_variant_new_parsed(text));
    DBusMessage* call = newCall();
    EXPECT_FALSE(appendArguments(call, arguments));
    dbus_message_unref(call);
    g_variant_unref(arguments);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A file descriptor, which the binding never asks for, makes the reply unreadable.
TEST(DBusMessageValuesTest, AReplyWithAFileDescriptorCannotBeRead) {
  DBusMessage* call = newCall();
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const char* text = "before";
  ASSERT_TRUE(dbus_message_append_args(call, DBUS_TYPE_STRING, &text, DBUS_TYPE_UNIX_FD, &fd,
                                       DBUS_TYPE_INVALID));
  close(fd);  // libdbus keeps its own copy
  EXPECT_EQ(bodyOf(call), nullptr);
  dbus_message_unref(call);
}

// An error reply keeps its D-Bus name, as GDBus's own errors do, registered with GIO or
// not: the readers tell an unknown method from other failures by it.
TEST(DBusMessageValuesTest, ErrorRepliesKeepTheirName) {
  struct Case {
    const char* name;
    const char* text;  // null: the reply carries none
  };
  const Case cases[] = {
      {"org.freedesktop.DBus.Error.UnknownMethod", "no such method"},
      {"org.example.Error.Odd", "odd"},
      {"org.example.Error.Bare", nullptr},
  };
  DBusMessage* sent = newCall();
  DBusMessage* call = overTheWire(sent);
  dbus_message_unref(sent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DBusMessage* reply = dbus_message_new_error(call, c.name, c.text);
    GError* error = errorOf(reply);
    ASSERT_TRUE(g_dbus_error_is_remote_error(error));
    gchar* name = g_dbus_error_get_remote_error(error);
    EXPECT_STREQ(name, c.name);
    g_free(name);
    g_dbus_error_strip_remote_error(error);
    EXPECT_STREQ(error->message, c.text != nullptr ? c.text : "");
    g_error_free(error);
    dbus_message_unref(reply);
  }
  dbus_message_unref(call);
}

}  // namespace
}  // namespace dashbridge
