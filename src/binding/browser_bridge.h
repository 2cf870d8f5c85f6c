#ifndef DASHBRIDGE_BINDING_BROWSER_BRIDGE_H_
#define DASHBRIDGE_BINDING_BROWSER_BRIDGE_H_

#include <optional>
#include <string>

#include "base/command_result.h"
#include "platform/platform.h"

namespace dashbridge {

/// The page as `area` finds it: the web area element and the page's URL.
struct PageArea {
  Element webArea;
  Url url;
};

/// The one bridge object: what the bridge remembers between commands, and its two
/// operations; observing the page is observe/'s, given the bridge. Every operation fails by
/// throwing a BridgeError and returns no partial result.
class BrowserBridge {
 public:
  explicit BrowserBridge(Platform& platform);

  /// Launches the default browser on `startURL` and gives the browser's identifier.
  /// Throws action after a successful open, browserUnavailable when there is no default
  /// browser or it refuses the URL.
  OpenResult open();

  /// Finds the dashboard page in the frontmost default browser, and binds to the browser
  /// process, window and tab the first time it gets past the tab check.
  PageArea area();

  Platform& platform() { return platform_; }

  const std::optional<RunningApplication>& browser() const { return browser_; }
  const Element& window() const { return window_; }
  const Element& tab() const { return tab_; }
  bool opened() const { return opened_; }

 private:
  Platform& platform_;
  std::optional<RunningApplication> browser_;
  Element window_;
  Element tab_;
  bool opened_ = false;
  bool permissionPrompted_ = false;
  std::optional<std::string> browserBundle_;
  const Url startURL_;
};

/// The bundle identifier of the application the workspace would open `url` with: the
/// default browser. None when the application, its bundle or the identifier is missing.
std::optional<std::string> defaultBrowserIdentifier(Workspace& workspace, const Url& url);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BINDING_BROWSER_BRIDGE_H_
