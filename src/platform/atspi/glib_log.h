#ifndef DASHBRIDGE_PLATFORM_ATSPI_GLIB_LOG_H_
#define DASHBRIDGE_PLATFORM_ATSPI_GLIB_LOG_H_

namespace dashbridge {

/// GLib and GIO report trouble through GLib's log; the bridge's programs have no
/// log and write nothing to standard error, so its messages are dropped.
void discardGlibLog();

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_GLIB_LOG_H_
