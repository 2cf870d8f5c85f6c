#ifndef DASHBRIDGE_PLATFORM_MACOS_MACOS_WORKSPACE_H_
#define DASHBRIDGE_PLATFORM_MACOS_MACOS_WORKSPACE_H_

#include <optional>
#include <string>

#include "platform/platform.h"

namespace dashbridge {

/// The workspace over AppKit's shared NSWorkspace and Foundation's NSBundle. An
/// application's location is the absolute string of its file URL.
class MacWorkspace : public Workspace {
 public:
  std::optional<std::string> applicationToOpen(const Url& url) override;
  std::optional<Bundle> bundleAt(const std::string& location) override;
  bool open(const Url& url) override;
  /// As the workspace last learnt it: it learns of a change of the frontmost application
  /// only while the run loop runs.
  std::optional<RunningApplication> frontmostApplication() override;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_MACOS_MACOS_WORKSPACE_H_
