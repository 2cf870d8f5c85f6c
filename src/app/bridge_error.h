#ifndef DASHBRIDGE_APP_BRIDGE_ERROR_H_
#define DASHBRIDGE_APP_BRIDGE_ERROR_H_

#include <optional>
#include <string_view>

namespace dashbridge {

/// The one error type of the bridge. Every operation fails by throwing one case;
/// the command loop writes the case's reason text, which is spelled like its name.
enum class BridgeError {
  /// Locating the page: this process is not trusted for accessibility. The user grants it.
  permission,
  /// "open": no default browser for the start URL, or it refused to open it. The user
  /// installs or chooses a default browser.
  browserUnavailable,
  /// Locating the page or pressing: the default browser or its process is not the one
  /// found before, or the page changed just before a press. The user goes back to it.
  browserChanged,
  /// Locating the page: screen locked, browser not frontmost, wrong window or tab, no single
  /// web area on the provider's hosts. The user unlocks or brings the dashboard to the front.
  focus,
  /// Locating the page: the page is on the sign-in host. The user signs in.
  signIn,
  /// Raised by no operation; part of the vocabulary the controlling process knows.
  closed,
  /// Anything unexpected, and a page whose structure the bridge does not understand.
  layout,
  /// The page offers two candidates for one control, tab group, pagination or next control.
  ambiguous,
  /// The window search or the snapshot passed its bound of elements or depth.
  limit,
  /// A malformed command, a repeated "open", no "open" yet, a control whose link leads
  /// elsewhere, an action not offered on the page, or a refused press.
  action,
};

/// The reason text written on the wire for `error`.
std::string_view reasonText(BridgeError error);

/// The case whose reason text is exactly `text`, or none.
std::optional<BridgeError> bridgeErrorFromText(std::string_view text);

}  // namespace dashbridge

#endif  // DASHBRIDGE_APP_BRIDGE_ERROR_H_
