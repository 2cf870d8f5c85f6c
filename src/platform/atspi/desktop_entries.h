#ifndef DASHBRIDGE_PLATFORM_ATSPI_DESKTOP_ENTRIES_H_
#define DASHBRIDGE_PLATFORM_ATSPI_DESKTOP_ENTRIES_H_

#include <optional>
#include <string>
#include <string_view>

namespace dashbridge {

// Desktop entries by the freedesktop conventions: an application is known by its desktop
// entry ID, which plays the bundle identifier.

/// The desktop entry ID of the entry file at `path`: its path below the "applications"
/// folder of one of the XDG data folders, with "/" made "-". None for a file elsewhere.
std::optional<std::string> desktopEntryId(std::string_view path);

/// The desktop entry ID of the application running as `processIdentifier`, found in this
/// order: the entry that GIO launched it from (GIO_LAUNCHED_DESKTOP_FILE of its
/// environment, when GIO_LAUNCHED_DESKTOP_FILE_PID is that very process); else the
/// entries that start its executable, by Exec or by StartupWMClass, of which `preferred`
/// when it is one of them, or the only one. None when neither decides.
std::optional<std::string> desktopEntryOfProcess(int processIdentifier,
                                                 const std::optional<std::string>& preferred);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_DESKTOP_ENTRIES_H_
