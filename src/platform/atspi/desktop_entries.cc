#include "platform/atspi/desktop_entries.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace dashbridge {
namespace {

// The "applications" folders of the XDG data folders, user's first, each ending in "/".
std::vector<std::string> applicationFolders() {
  std::vector<std::string> folders{std::string(g_get_user_data_dir()) + "/applications/"};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir) {
    folders.push_back(std::string(*dir) + "/applications/");
  }
  return folders;
}

// The variables of a process's environment as it was started, "NAME=value" each; empty
// when it cannot be read or the process has overwritten it (Chromium reuses that memory
// for its process title).
std::vector<std::string> environmentOf(int processIdentifier) {
  std::ifstream file("/proc/" + std::to_string(processIdentifier) + "/environ",
                     std::ios::binary);
  std::vector<std::string> variables;
  std::string variable;
  while (std::getline(file, variable, '\0')) variables.push_back(variable);
  return variables;
}

std::optional<std::string> variable(const std::vector<std::string>& environment,
                                    std::string_view name) {
  for (const std::string& entry : environment) {
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

std::optional<std::string> launchedEntry(int processIdentifier) {
  std::vector<std::string> environment = environmentOf(processIdentifier);
  std::optional<std::string> file = variable(environment, "GIO_LAUNCHED_DESKTOP_FILE");
  std::optional<std::string> launched = variable(environment, "GIO_LAUNCHED_DESKTOP_FILE_PID");
  // A process inherits the variables from the one GIO launched; only that one counts.
  if (!file || launched != std::to_string(processIdentifier)) return std::nullopt;
  return desktopEntryId(*file);
}

// The resolved path of `path`, or "" when it does not exist.
std::string realPath(const char* path) {
  if (path == nullptr) return {};
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  return lower;
}

// True when `entry` starts `executable`: its Exec program is that file, or its
// StartupWMClass is the executable's name, the window class X gives a program by default
// (a browser's Exec is often a wrapper script that runs a binary kept elsewhere).
bool startsExecutable(GDesktopAppInfo* entry, const std::string& executable) {
  gchar* program = g_find_program_in_path(g_app_info_get_executable(G_APP_INFO(entry)));
  bool same = realPath(program) == executable;
  g_free(program);
  if (same) return true;
  const char* windowClass = g_desktop_app_info_get_startup_wm_class(entry);
  std::string name = executable.substr(executable.rfind('/') + 1);
  return windowClass != nullptr && asciiLower(windowClass) == asciiLower(name);
}

std::optional<std::string> entryOfExecutable(int processIdentifier,
                                             const std::optional<std::string>& preferred) {
  std::string executable =
      realPath(("/proc/" + std::to_string(processIdentifier) + "/exe").c_str());
  if (executable.empty()) return std::nullopt;
  std::set<std::string> matches;
  GList* entries = g_app_info_get_all();
  for (GList* item = entries; item != nullptr; item = item->next) {
    auto* info = static_cast<GAppInfo*>(item->data);
    const char* id = g_app_info_get_id(info);
    if (G_IS_DESKTOP_APP_INFO(info) && id != nullptr &&
        startsExecutable(G_DESKTOP_APP_INFO(info), executable)) {
      matches.insert(id);
    }
  }
  g_list_free_full(entries, g_object_unref);
  if (preferred && matches.count(*preferred) != 0) return preferred;
  if (matches.size() == 1) return *matches.begin();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> desktopEntryId(std::string_view path) {
  for (const std::string& folder : applicationFolders()) {
    if (path.size() > folder.size() && path.substr(0, folder.size()) == folder) {
      std::string id(path.substr(folder.size()));
      std::replace(id.begin(), id.end(), '/', '-');
      return id;
    }
  }
  return std::nullopt;
}

std::optional<std::string> desktopEntryOfProcess(int processIdentifier,
                                                 const std::optional<std::string>& preferred) {
  if (std::optional<std::string> launched = launchedEntry(processIdentifier)) return launched;
  return entryOfExecutable(processIdentifier, preferred);
}

}  // namespace dashbridge
