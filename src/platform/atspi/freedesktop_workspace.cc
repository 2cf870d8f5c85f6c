#include "platform/atspi/freedesktop_workspace.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <string>

#include "platform/atspi/dbus_calls.h"
#include "platform/atspi/desktop_entries.h"

namespace dashbridge {
namespace {

constexpr const char* kBrowserScheme = "https";

// The default handler of `scheme` as a desktop entry, or null; the caller unrefs it.
GDesktopAppInfo* defaultHandler(const std::string& scheme) {
  GAppInfo* info = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  if (info == nullptr) return nullptr;
  if (!G_IS_DESKTOP_APP_INFO(info)) {
    g_object_unref(info);
    return nullptr;
  }
  return G_DESKTOP_APP_INFO(info);
}

std::optional<std::string> defaultHandlerFile(const std::string& scheme) {
  GDesktopAppInfo* handler = defaultHandler(scheme);
  if (handler == nullptr) return std::nullopt;
  const char* file = g_desktop_app_info_get_filename(handler);
  std::optional<std::string> result;
  if (file != nullptr) result = file;
  g_object_unref(handler);
  return result;
}

}  // namespace

std::optional<std::string> FreedesktopWorkspace::applicationToOpen(const Url& url) {
  return defaultHandlerFile(url.scheme());
}

std::optional<Bundle> FreedesktopWorkspace::bundleAt(const std::string& location) {
  GDesktopAppInfo* entry = g_desktop_app_info_new_from_filename(location.c_str());
  if (entry == nullptr) return std::nullopt;
  g_object_unref(entry);
  return Bundle{desktopEntryId(location)};
}

bool FreedesktopWorkspace::open(const Url& url) {
  // GIO's launch connects to the session bus without a time-out to announce the launch.
  // Connected here first, within the limit, the connection is GIO's shared one and the
  // launch finds it made; without a session bus in time there is no launch, and without
  // one the page could not be read anyway.
  if (connectedBus(G_BUS_TYPE_SESSION) == nullptr) return false;
  GDesktopAppInfo* handler = defaultHandler(url.scheme());
  if (handler == nullptr) return false;
  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) {
    g_object_unref(handler);
    return false;
  }
  GAppLaunchContext* context = g_app_launch_context_new();
  GList* uris = g_list_append(nullptr, const_cast<char*>(url.text().c_str()));
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD the browser runs as a grandchild, reaped by GLib's
  // intermediate process, so it outlives the bridge and never lingers as its zombie.
  gboolean launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
      handler, uris, context, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, devNull,
      devNull, devNull, &error);
  g_clear_error(&error);
  g_list_free(uris);
  g_object_unref(context);
  g_object_unref(handler);
  ::close(devNull);
  return launched;
}

std::optional<RunningApplication> FreedesktopWorkspace::frontmostApplication() {
  std::optional<int> process = accessibility_.activeApplicationProcess();
  if (!process) return std::nullopt;
  // Only whether the frontmost process is the default browser matters to the bridge, so
  // the default entry is the only one it is compared with.
  std::optional<std::string> id;
  if (GDesktopAppInfo* handler = defaultHandler(kBrowserScheme)) {
    const char* file = g_desktop_app_info_get_filename(handler);
    const char* exec = g_app_info_get_commandline(G_APP_INFO(handler));
    if (file != nullptr && exec != nullptr &&
        entries_.starts(exec, "/proc/" + std::to_string(*process) + "/exe")) {
      id = desktopEntryId(file);
    }
    g_object_unref(handler);
  }
  return RunningApplication{id, *process};
}

}  // namespace dashbridge
