#include "platform/atspi/bounded_connect.h"

namespace dashbridge {
namespace {

// Shared by the waiting caller and the connection's completion, which may come after the
// caller gave up: whichever ends last frees it.
struct Attempt {
  GDBusConnection* connection = nullptr;
  bool finished = false;
  bool abandoned = false;
};

void connected(GObject*, GAsyncResult* result, gpointer data) {
  auto* attempt = static_cast<Attempt*>(data);
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
  g_clear_error(&error);
  if (attempt->abandoned) {
    if (connection != nullptr) g_object_unref(connection);
    delete attempt;
    return;
  }
  attempt->connection = connection;
  attempt->finished = true;
}

gboolean timedOut(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

GDBusConnection* connectBounded(GMainContext* context, const std::string& address, bool messageBus,
                                int timeoutMilliseconds) {
  if (address.rfind("unix:", 0) != 0 || !g_dbus_is_supported_address(address.c_str(), nullptr)) {
    return nullptr;
  }
  auto flags = static_cast<GDBusConnectionFlags>(
      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
      (messageBus ? G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION : 0));
  g_main_context_push_thread_default(context);
  auto* attempt = new Attempt;
  GCancellable* cancellable = g_cancellable_new();
  g_dbus_connection_new_for_address(address.c_str(), flags, nullptr, cancellable, connected,
                                    attempt);
  bool late = false;
  GSource* timer = g_timeout_source_new(static_cast<guint>(timeoutMilliseconds));
  g_source_set_callback(timer, timedOut, &late, nullptr);
  g_source_attach(timer, context);
  while (!attempt->finished && !late) g_main_context_iteration(context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
  GDBusConnection* connection = nullptr;
  if (attempt->finished) {
    connection = attempt->connection;
    delete attempt;
  } else {
    attempt->abandoned = true;
    g_cancellable_cancel(cancellable);
  }
  g_object_unref(cancellable);
  g_main_context_pop_thread_default(context);
  return connection;
}

}  // namespace dashbridge
