#include "platform/atspi/desktop_entries.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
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

std::string lastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The program `word` of an Exec line as a file: looked up in PATH like the launch does,
// then with every symbolic link resolved; "" when there is no such program.
std::string resolvedProgram(const std::string& word) {
  gchar* found = g_find_program_in_path(word.c_str());
  if (found == nullptr) return {};
  char* resolved = realpath(found, nullptr);
  g_free(found);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

bool isNameValue(const std::string& word) {
  size_t equals = word.find('=');
  return equals != std::string::npos && equals > 0 && word[0] != '-';
}

bool sameFile(const std::string& path, const struct stat& file) {
  struct stat other {};
  return stat(path.c_str(), &other) == 0 && S_ISREG(other.st_mode) && other.st_dev == file.st_dev &&
         other.st_ino == file.st_ino;
}

}  // namespace

bool isInterpreter(const std::string& path) {
  static const std::set<std::string, std::less<>> kInterpreters = {
      "ash",  "bash",   "busybox", "csh",    "dash",  "fish", "gjs",    "guile",
      "java", "ksh",    "lua",     "luajit", "mksh",  "node", "nodejs", "perl",
      "php",  "python", "ruby",    "sh",     "tclsh", "tcsh", "wish",   "zsh"};
  std::string name = lastComponent(path);
  name.erase(name.find_last_not_of("0123456789.") + 1);
  return kInterpreters.count(name) != 0;
}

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

std::optional<std::string> execProgram(std::string_view exec) {
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(std::string(exec).c_str(), nullptr, &argv, nullptr)) return std::nullopt;
  std::vector<std::string> words(argv, argv + g_strv_length(argv));
  g_strfreev(argv);
  auto word = words.begin();
  if (lastComponent(*word) == "env") {
    ++word;
    while (word != words.end() && isNameValue(*word)) ++word;
    if (word == words.end() || word->starts_with("-")) return std::nullopt;
  }
  return *word;
}

bool EntryExecutables::starts(std::string_view exec, const std::string& executable) {
  std::optional<std::string> word = execProgram(exec);
  if (!word) return false;
  std::string program = resolvedProgram(*word);
  if (program.empty() || isInterpreter(program)) return false;
  // stat follows /proc/PID/exe to the file the process runs, even one deleted since or
  // one mounted over in another mount namespace; no path of ours names those.
  struct stat process {};
  if (stat(executable.c_str(), &process) != 0) return false;
  if (sameFile(program, process)) return true;
  std::vector<std::string> files = packages_.packageFilesOf(program);
  return std::any_of(files.begin(), files.end(), [&process](const std::string& file) {
    return !isInterpreter(file) && sameFile(file, process);
  });
}

}  // namespace dashbridge
