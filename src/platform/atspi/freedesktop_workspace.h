#ifndef DASHBRIDGE_PLATFORM_ATSPI_FREEDESKTOP_WORKSPACE_H_
#define DASHBRIDGE_PLATFORM_ATSPI_FREEDESKTOP_WORKSPACE_H_

#include <optional>
#include <string>

#include "platform/atspi/atspi_accessibility.h"
#include "platform/atspi/desktop_entries.h"
#include "platform/platform.h"

namespace dashbridge {

/// The workspace by the freedesktop conventions, through GIO: applications are desktop
/// entries, known by their desktop entry IDs; the frontmost application is the one that
/// owns the active frame on the accessibility bus.
class FreedesktopWorkspace : public Workspace {
 public:
  explicit FreedesktopWorkspace(AtspiAccessibilityServices& accessibility)
      : accessibility_(accessibility) {}

  /// The file of the desktop entry that handles the URL's scheme by default (for the
  /// start URL, "x-scheme-handler/https"), or none.
  std::optional<std::string> applicationToOpen(const Url& url) override;
  /// The entry in that file, its desktop entry ID as the bundle identifier; none when
  /// the file is no valid entry.
  std::optional<Bundle> bundleAt(const std::string& location) override;
  /// Launches the default entry with the URL in its argument vector, without a shell, its
  /// standard streams on /dev/null so that nothing it prints reaches the bridge's. False,
  /// and no launch, when the session bus cannot be reached within two seconds.
  bool open(const Url& url) override;
  /// The process that owns the active frame; its bundle identifier is the default https
  /// handler's desktop entry ID when that entry starts the process's executable (see
  /// `EntryExecutables`), and none otherwise.
  std::optional<RunningApplication> frontmostApplication() override;

 private:
  AtspiAccessibilityServices& accessibility_;
  EntryExecutables entries_{"/var/lib/dpkg/info"};
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_FREEDESKTOP_WORKSPACE_H_
