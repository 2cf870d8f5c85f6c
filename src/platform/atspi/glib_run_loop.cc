#include "platform/atspi/glib_run_loop.h"

#include <glib.h>

namespace dashbridge {

void GlibRunLoop::runFor(double seconds) {
  GMainContext* context = g_main_context_default();
  bool done = false;
  GSource* timer = g_timeout_source_new(static_cast<guint>(seconds * 1000));
  g_source_set_callback(
      timer,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &done, nullptr);
  g_source_attach(timer, context);
  while (!done) g_main_context_iteration(context, TRUE);
  g_source_unref(timer);
  accessibility_.forgetReads();
}

}  // namespace dashbridge
