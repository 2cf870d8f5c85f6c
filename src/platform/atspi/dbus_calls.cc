#include "platform/atspi/dbus_calls.h"

namespace dashbridge {
namespace {

constexpr int kTimeoutMilliseconds = 2000;
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// One bus's connection, or the attempt at it. An attempt reports on a main context of its
// own, so that waiting for it dispatches nothing else of the process.
struct BusConnection {
  GMainContext* context = nullptr;
  GDBusConnection* connection = nullptr;
  bool pending = false;
  gint64 deadline = 0;  // monotonic microseconds
};

BusConnection& busConnection(GBusType bus) {
  static BusConnection session;
  static BusConnection system;
  return bus == G_BUS_TYPE_SYSTEM ? system : session;
}

void connectionMade(GObject*, GAsyncResult* result, gpointer data) {
  auto* state = static_cast<BusConnection*>(data);
  state->pending = false;
  GError* error = nullptr;
  state->connection = g_bus_get_finish(result, &error);
  g_clear_error(&error);
  // GIO's shared connections end the process when the bus goes away; the bridge goes on,
  // and its calls on that bus fail.
  if (state->connection != nullptr) g_dbus_connection_set_exit_on_close(state->connection, FALSE);
}

gboolean wake(gpointer) { return G_SOURCE_REMOVE; }

// The whole reply of one call, or null on any error. Takes over `arguments` (floating, or
// null for none).
GVariant* reply(const DBusObject& object, const char* interface, const char* method,
                GVariant* arguments) {
  GDBusConnection* bus = connectedBus(object.bus);
  if (bus == nullptr) {
    if (arguments != nullptr) g_variant_unref(g_variant_ref_sink(arguments));
    return nullptr;
  }
  GError* error = nullptr;
  GVariant* result = g_dbus_connection_call_sync(
      bus, object.service, object.path, interface, method, arguments, nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMilliseconds, nullptr, &error);
  g_clear_error(&error);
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

GDBusConnection* connectedBus(GBusType bus) {
  BusConnection& state = busConnection(bus);
  if (state.connection != nullptr) return state.connection;
  if (state.context == nullptr) state.context = g_main_context_new();
  if (!state.pending) {
    state.pending = true;
    state.deadline = g_get_monotonic_time() + kTimeoutMilliseconds * G_GINT64_CONSTANT(1000);
    g_main_context_push_thread_default(state.context);
    g_bus_get(bus, nullptr, connectionMade, &state);
    g_main_context_pop_thread_default(state.context);
  }
  while (state.pending) {
    gint64 left = state.deadline - g_get_monotonic_time();
    if (left <= 0) {
      g_main_context_iteration(state.context, FALSE);  // an answer that came in meanwhile
      break;
    }
    GSource* timer = g_timeout_source_new(static_cast<guint>(left / 1000 + 1));
    g_source_set_callback(timer, wake, nullptr, nullptr);
    g_source_attach(timer, state.context);
    g_main_context_iteration(state.context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  }
  return state.connection;
}

std::optional<bool> booleanProperty(const DBusObject& object, const char* property) {
  return boolean(
      single(reply(object, kProperties, "Get", g_variant_new("(ss)", object.interface, property))));
}

bool setBooleanProperty(const DBusObject& object, const char* property, bool value) {
  GVariant* result =
      reply(object, kProperties, "Set",
            g_variant_new("(ssv)", object.interface, property, g_variant_new_boolean(value)));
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
