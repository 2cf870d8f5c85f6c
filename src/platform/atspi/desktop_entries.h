#ifndef DASHBRIDGE_PLATFORM_ATSPI_DESKTOP_ENTRIES_H_
#define DASHBRIDGE_PLATFORM_ATSPI_DESKTOP_ENTRIES_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/atspi/package_database.h"

namespace dashbridge {

// Desktop entries by the freedesktop conventions: an application is known by its desktop
// entry ID, which plays the bundle identifier.

/// The desktop entry ID of the entry file at `path`: its path below the "applications"
/// folder of one of the XDG data folders, with "/" made "-". None for a file elsewhere.
std::optional<std::string> desktopEntryId(std::string_view path);

/// The program that the Exec command line `exec` starts, as written there: its first
/// word, or, after a leading `env`, the first word that follows env's NAME=VALUE words.
/// None when the line cannot be split into words or names no program (env with options).
std::optional<std::string> execProgram(std::string_view exec);

/// True for the shells and script interpreters Debian installs, by file name without its
/// version ("python3.11" is "python"): a process running one runs whatever script it was
/// handed, so that its executable says nothing of which program it is.
bool isInterpreter(const std::string& path);

/// Tells whether a running process is the program of a desktop entry, by what the system
/// says of the file the process runs, never by the process's environment or by names.
class EntryExecutables {
 public:
  /// `packageInfoFolder` is dpkg's info folder, "/var/lib/dpkg/info" on the system.
  explicit EntryExecutables(std::string packageInfoFolder)
      : packages_(std::move(packageInfoFolder)) {}

  /// True when `executable` (for a process, its "/proc/PID/exe") is the very file (device
  /// and inode) that the Exec line's program resolves to (PATH, then symbolic links), or a
  /// file that the package database lists in the same package as that program; and
  /// neither that program nor the file is a script interpreter, since an interpreter runs
  /// whatever script it is handed. A program no package lists admits only itself.
  bool starts(std::string_view exec, const std::string& executable);

 private:
  PackageDatabase packages_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_DESKTOP_ENTRIES_H_
