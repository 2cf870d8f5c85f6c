#ifndef DASHBRIDGE_PLATFORM_ATSPI_PAGE_PROCESS_TRUST_H_
#define DASHBRIDGE_PLATFORM_ATSPI_PAGE_PROCESS_TRUST_H_

#include <optional>
#include <set>
#include <string>

#include "platform/atspi/package_database.h"

namespace dashbridge {

/// Decides whether a process that answers for part of a browser's page on the bus may be
/// read as the browser: WebKit's page lives in a web process of its own, reached through
/// the sandbox's bus proxy, neither of them the browser's program. Only what the system
/// says counts, never a name or an environment.
class PageProcessTrust {
 public:
  /// `processFolder` is "/proc" on the system, `dpkgFolder` dpkg's "/var/lib/dpkg" (its
  /// "status" file and its "info" lists).
  PageProcessTrust(std::string processFolder, std::string dpkgFolder);

  /// True when `process` descends from `browser` by the kernel's parent links, and the
  /// file it runs (its "exe", followed to the file itself) is listed by the browser's own
  /// package or by a package that one depends on, directly or through others; never when
  /// that file is a script interpreter.
  bool trusts(int browser, int process);

 private:
  /// The package of the file `process` runs, by device and inode; none for no package's.
  std::optional<std::string> packageRun(int process);
  bool descends(int process, int ancestor) const;
  std::optional<int> parentOf(int process) const;
  /// `package` and every package it depends on (Depends and Pre-Depends, every
  /// alternative), from dpkg's status file.
  std::set<std::string> dependencyClosure(const std::string& package) const;

  std::string processFolder_;
  std::string dpkgFolder_;
  PackageDatabase packages_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_PAGE_PROCESS_TRUST_H_
