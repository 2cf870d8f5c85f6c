#include "platform/atspi/dbus_calls.h"

namespace dashbridge {
namespace {

constexpr int kTimeoutMilliseconds = 2000;
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// The whole reply of one call, or null on any error. Takes over `arguments` (floating, or
// null for none).
GVariant* reply(const DBusObject& object, const char* interface, const char* method,
                GVariant* arguments) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(object.bus, nullptr, &error);
  g_clear_error(&error);
  if (bus == nullptr) {
    if (arguments != nullptr) g_variant_unref(g_variant_ref_sink(arguments));
    return nullptr;
  }
  GVariant* result = g_dbus_connection_call_sync(
      bus, object.service, object.path, interface, method, arguments, nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMilliseconds, nullptr, &error);
  g_clear_error(&error);
  g_object_unref(bus);
  return result;
}

// Takes over `result`: its single value, unwrapped from a variant, or null.
GVariant* single(GVariant* result) {
  if (result == nullptr) return nullptr;
  GVariant* value = nullptr;
  if (g_variant_n_children(result) == 1) {
    value = g_variant_get_child_value(result, 0);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
      GVariant* inner = g_variant_get_variant(value);
      g_variant_unref(value);
      value = inner;
    }
  }
  g_variant_unref(result);
  return value;
}

// Takes over `value`: the boolean it holds, or none.
std::optional<bool> boolean(GVariant* value) {
  if (value == nullptr) return std::nullopt;
  std::optional<bool> result;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) result = g_variant_get_boolean(value);
  g_variant_unref(value);
  return result;
}

}  // namespace

std::optional<bool> booleanProperty(const DBusObject& object, const char* property) {
  return boolean(single(
      reply(object, kProperties, "Get", g_variant_new("(ss)", object.interface, property))));
}

bool setBooleanProperty(const DBusObject& object, const char* property, bool value) {
  GVariant* result = reply(object, kProperties, "Set",
                           g_variant_new("(ssv)", object.interface, property,
                                         g_variant_new_boolean(value)));
  if (result == nullptr) return false;
  g_variant_unref(result);
  return true;
}

std::optional<bool> booleanCall(const DBusObject& object, const char* method) {
  return boolean(single(reply(object, object.interface, method, nullptr)));
}

std::optional<std::string> textCall(const DBusObject& object, const char* method) {
  GVariant* value = single(reply(object, object.interface, method, nullptr));
  if (value == nullptr) return std::nullopt;
  std::optional<std::string> result;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    result = g_variant_get_string(value, nullptr);
  }
  g_variant_unref(value);
  return result;
}

}  // namespace dashbridge
