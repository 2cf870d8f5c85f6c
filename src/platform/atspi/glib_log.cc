#include "platform/atspi/glib_log.h"

#include <glib.h>

namespace dashbridge {
namespace {

GLogWriterOutput discard(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

void discardGlibLog() { g_log_set_writer_func(discard, nullptr, nullptr); }

}  // namespace dashbridge
