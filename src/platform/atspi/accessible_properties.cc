#include "platform/atspi/accessible_properties.h"

#include <cstring>

namespace dashbridge {
namespace {

constexpr const char* kAccessibleInterface = "org.a11y.atspi.Accessible";

// The text inside a variant of type "s", or none.
std::optional<std::string> textIn(DBusMessageIter& variant) {
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRING) return std::nullopt;
  const char* text = nullptr;
  dbus_message_iter_get_basic(&variant, &text);
  return std::string(text != nullptr ? text : "");
}

// The "xml-roles" entry of an attribute dictionary "a{ss}"; empty when absent; none for
// another type.
std::optional<std::string> xmlRolesIn(DBusMessageIter& variant) {
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return std::nullopt;
  DBusMessageIter entries;
  dbus_message_iter_recurse(&variant, &entries);
  std::string roles;
  while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    const char* value = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) return std::nullopt;
    dbus_message_iter_get_basic(&entry, &key);
    if (!dbus_message_iter_next(&entry) ||
        dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) {
      return std::nullopt;
    }
    dbus_message_iter_get_basic(&entry, &value);
    if (key != nullptr && value != nullptr && std::strcmp(key, "xml-roles") == 0) roles = value;
    dbus_message_iter_next(&entries);
  }
  return roles;
}

// The connection libatspi uses for the element's application; null when it has none.
DBusConnection* connectionOf(const AtspiObject& object) {
  if (object.app == nullptr || object.app->bus == nullptr || object.app->bus_name == nullptr ||
      object.path == nullptr) {
    return nullptr;
  }
  return object.app->bus;
}

// Sends `method` of the Accessible interface without waiting; null when it cannot be sent.
DBusPendingCall* sendAccessibleCall(const AtspiObject& object, const char* method,
                                    int timeoutMilliseconds) {
  DBusMessage* call = dbus_message_new_method_call(object.app->bus_name, object.path,
                                                   kAccessibleInterface, method);
  if (call == nullptr) return nullptr;
  DBusPendingCall* pending = nullptr;
  if (!dbus_connection_send_with_reply(
          object.app->bus, call, &pending,
          timeoutMilliseconds < 0 ? DBUS_TIMEOUT_USE_DEFAULT : timeoutMilliseconds)) {
    pending = nullptr;
  }
  dbus_message_unref(call);
  return pending;
}

// Waits for the reply of `pending` and takes it over; null for an error or no reply.
DBusMessage* replyOf(DBusPendingCall* pending) {
  if (pending == nullptr) return nullptr;
  dbus_pending_call_block(pending);
  DBusMessage* reply = dbus_pending_call_steal_reply(pending);
  dbus_pending_call_unref(pending);
  if (reply != nullptr && dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
    dbus_message_unref(reply);
    return nullptr;
  }
  return reply;
}

std::optional<AtspiRole> roleIn(DBusMessage* reply) {
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply, &iter) ||
      dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UINT32) {
    return std::nullopt;
  }
  dbus_uint32_t role = 0;
  dbus_message_iter_get_basic(&iter, &role);
  return static_cast<AtspiRole>(role);
}

}  // namespace

std::optional<RoleAndStates> readRoleAndStates(AtspiAccessible* accessible,
                                               int timeoutMilliseconds) {
  const AtspiObject& object = accessible->parent;
  DBusConnection* bus = connectionOf(object);
  if (bus == nullptr) return std::nullopt;
  DBusPendingCall* rolePending = sendAccessibleCall(object, "GetRole", timeoutMilliseconds);
  DBusPendingCall* statesPending = sendAccessibleCall(object, "GetState", timeoutMilliseconds);
  dbus_connection_flush(bus);
  DBusMessage* roleReply = replyOf(rolePending);
  DBusMessage* statesReply = replyOf(statesPending);
  std::optional<AtspiRole> role = roleReply != nullptr ? roleIn(roleReply) : std::nullopt;
  std::optional<std::uint64_t> states =
      statesReply != nullptr ? stateBitsIn(statesReply) : std::nullopt;
  if (roleReply != nullptr) dbus_message_unref(roleReply);
  if (statesReply != nullptr) dbus_message_unref(statesReply);
  if (!role || !states) return std::nullopt;
  return RoleAndStates{*role, *states};
}

std::optional<std::uint64_t> stateBitsIn(DBusMessage* reply) {
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply, &iter) ||
      dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  DBusMessageIter words;
  dbus_message_iter_recurse(&iter, &words);
  std::uint64_t states = 0;
  for (int i = 0; dbus_message_iter_get_arg_type(&words) == DBUS_TYPE_UINT32; ++i) {
    dbus_uint32_t word = 0;
    dbus_message_iter_get_basic(&words, &word);
    if (i < 2) states |= static_cast<std::uint64_t>(word) << (32 * i);
    dbus_message_iter_next(&words);
  }
  return states;
}

std::optional<AccessibleProperties> accessiblePropertiesIn(DBusMessage* reply) {
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply, &iter) ||
      dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  DBusMessageIter entries;
  dbus_message_iter_recurse(&iter, &entries);
  std::optional<std::string> name, description, xmlRoles;
  std::optional<int> childCount;
  while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
      dbus_message_iter_get_basic(&entry, &key);
    }
    if (key != nullptr && dbus_message_iter_next(&entry) &&
        dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
      dbus_message_iter_recurse(&entry, &variant);
      if (std::strcmp(key, "Name") == 0) {
        name = textIn(variant);
      } else if (std::strcmp(key, "Description") == 0) {
        description = textIn(variant);
      } else if (std::strcmp(key, "Attributes") == 0) {
        xmlRoles = xmlRolesIn(variant);
      } else if (std::strcmp(key, "ChildCount") == 0 &&
                 dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_INT32) {
        dbus_int32_t count = 0;
        dbus_message_iter_get_basic(&variant, &count);
        childCount = count;
      }
    }
    dbus_message_iter_next(&entries);
  }
  if (!name || !description || !xmlRoles || !childCount || *childCount < 0) return std::nullopt;
  return AccessibleProperties{std::move(*name), std::move(*description), std::move(*xmlRoles),
                              *childCount};
}

std::optional<AccessibleProperties> readAccessibleProperties(AtspiAccessible* accessible,
                                                             int timeoutMilliseconds) {
  const AtspiObject& object = accessible->parent;
  DBusConnection* bus = connectionOf(object);
  if (bus == nullptr) return std::nullopt;
  DBusMessage* call = dbus_message_new_method_call(object.app->bus_name, object.path,
                                                   DBUS_INTERFACE_PROPERTIES, "GetAll");
  if (call == nullptr) return std::nullopt;
  const char* interface = kAccessibleInterface;
  std::optional<AccessibleProperties> properties;
  if (dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(
        bus, call, timeoutMilliseconds < 0 ? DBUS_TIMEOUT_USE_DEFAULT : timeoutMilliseconds,
        &error);
    if (reply != nullptr) {
      properties = accessiblePropertiesIn(reply);
      dbus_message_unref(reply);
    }
    dbus_error_free(&error);
  }
  dbus_message_unref(call);
  return properties;
}

}  // namespace dashbridge
