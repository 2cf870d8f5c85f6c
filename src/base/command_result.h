#ifndef DASHBRIDGE_BASE_COMMAND_RESULT_H_
#define DASHBRIDGE_BASE_COMMAND_RESULT_H_

#include <string>
#include <variant>
#include <vector>

#include "base/action.h"
#include "base/view.h"

namespace dashbridge {

/// What "open" gives: the browser was opened; `browser` is its bundle identifier.
struct OpenResult {
  std::string browser;

  bool operator==(const OpenResult&) const = default;
};

/// What a press gives: the press was delivered.
struct PressResult {
  bool operator==(const PressResult&) const = default;
};

/// What "observe" gives: what the page shows.
struct PageReport {
  bool signedIn = false;
  bool inList = false;
  bool loading = false;
  View view = View::unknown;
  /// The websites the page lists, sorted.
  std::vector<std::string> domains;
  /// The navigation actions that can be taken on the page, in the order "websites",
  /// "collaborations", "next-page".
  std::vector<Action> actions;

  bool operator==(const PageReport&) const = default;
};

/// The result of one command; it becomes JSON only where it leaves the process.
using CommandResult = std::variant<OpenResult, PageReport, PressResult>;

}  // namespace dashbridge

#endif  // DASHBRIDGE_BASE_COMMAND_RESULT_H_
