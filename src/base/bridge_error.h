#ifndef DASHBRIDGE_BASE_BRIDGE_ERROR_H_
#define DASHBRIDGE_BASE_BRIDGE_ERROR_H_

#include <exception>
#include <string_view>

namespace dashbridge {

/// The one error type of the bridge. Every operation fails by throwing one case;
/// the command loop writes the case's reason text, which is spelled like its name.
/// Each case says who raises it and what the user (or the controlling program) can do.
enum class BridgeError {
  /// area(): this process may not use accessibility. The user grants it the permission.
  permission,
  /// open(): no default browser for the start URL, or it refused it. The user sets one up.
  browserUnavailable,
  /// area(), a press: not the browser first found, or the page moved. Go back; observe again.
  browserChanged,
  /// area(): screen locked, or the dashboard tab not in front. The user unlocks, brings it up.
  focus,
  /// area(): the page is on the sign-in host. The user signs in, in the same tab.
  signIn,
  /// Raised by nothing; kept in the vocabulary the controlling program knows. Nothing to do.
  closed,
  /// Report, pagination, table, or any other failure: a page not understood. Retry later.
  layout,
  /// Observation pass: two candidates for one control. The user reloads or tidies the page.
  ambiguous,
  /// area()'s window search, the snapshot: too big or too deep. Close tabs; list fewer sites.
  limit,
  /// Command loop, open(), area(), link checks, a press: not possible now. Fix the command.
  action,
};

/// The reason text written on the wire for `error`.
std::string_view reasonText(BridgeError error);

/// The reason a command failed with: the BridgeError it threw, else layout, the reason
/// of a failure the bridge did not foresee.
BridgeError failureReason(const std::exception_ptr& failure);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BASE_BRIDGE_ERROR_H_
