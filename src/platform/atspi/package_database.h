#ifndef DASHBRIDGE_PLATFORM_ATSPI_PACKAGE_DATABASE_H_
#define DASHBRIDGE_PLATFORM_ATSPI_PACKAGE_DATABASE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dashbridge {

/// The files of the installed packages as dpkg's database lists them: one "PACKAGE.list"
/// per package in dpkg's info folder, one installed path a line. The lists are read
/// directly; no program is run.
class PackageDatabase {
 public:
  /// `infoFolder` is dpkg's info folder, "/var/lib/dpkg/info" on the system.
  explicit PackageDatabase(std::string infoFolder) : infoFolder_(std::move(infoFolder)) {}

  /// Every path listed by the package that installed `file`, or nothing when no package
  /// lists it. A line stands for `file` when it names the very same file (device and
  /// inode), whatever symbolic links lie on either path; only lines with the same last
  /// component are looked at, so that a search stats a handful of files.
  std::vector<std::string> packageFilesOf(const std::string& file);

  /// The name of the package that lists the very file at `file` (its list's name,
  /// without an architecture) under a path whose last component is `name`, for a path
  /// such as "/proc/PID/exe" that names the file by another name; none when no package
  /// lists it.
  std::optional<std::string> packageOf(const std::string& file, std::string_view name);

 private:
  /// The lines of the list that lists `file` by a path ending in `name`; empty for none.
  std::vector<std::string> listedLines(const std::string& file, std::string_view name);

  std::string infoFolder_;
  std::string lastList_;  // the list that held the last file found, tried first
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_PACKAGE_DATABASE_H_
