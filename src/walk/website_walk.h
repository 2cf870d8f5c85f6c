#ifndef DASHBRIDGE_WALK_WEBSITE_WALK_H_
#define DASHBRIDGE_WALK_WEBSITE_WALK_H_

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/before_command.h"
#include "base/bridge_error.h"
#include "base/view.h"
#include "binding/browser_bridge.h"

namespace dashbridge {

/// How long the walk waits for the browser after it opens it or presses a control: up to
/// this many observations, with a pause of this many seconds before each but the first.
inline constexpr int kSettleObservations = 10;
inline constexpr double kSettlePauseSeconds = 0.5;
/// The most pages the walk reads of one list.
inline constexpr int kMaxListPages = 100;

/// Lets time pass between two observations: the platform's run loop, or a test's clock.
using Pause = std::function<void(double seconds)>;

/// Why a walk stopped without a failure of the bridge.
enum class WalkStop {
  /// The list still showed loading when the wait ran out.
  loading,
  /// After "next-page" the list still showed a page already read when the wait ran out.
  unchanged,
  /// The page is not the list the walk needs: it began on the collaborations list, from
  /// which no navigation control leads to the own list, or a press of "websites" or
  /// "collaborations" had not shown that list when the wait ran out.
  unexpectedPage,
  /// The list has more pages than kMaxListPages.
  pageLimit,
  /// The walk's caller asked it to stop.
  cancelled,
};

/// The text of a stop: its name, as a reason beside the bridge's reasons.
std::string_view walkStopText(WalkStop stop);

/// Both website lists, each in page order, the domains of a page as "observe" reports them.
struct WebsiteLists {
  std::vector<std::string> owned;
  std::vector<std::string> collaborations;
};

/// Where and why a walk stopped: in `list` (the own or the collaborations list) after
/// reading `pagesRead` of its pages, with the websites of every page read before the stop.
struct WalkStopped {
  std::variant<BridgeError, WalkStop> reason;
  View list = View::owned;
  int pagesRead = 0;
  WebsiteLists read;
  /// The walk began on the collaborations list, which it cannot leave for the own list.
  bool beganOnCollaborations = false;
};

using WalkOutcome = std::variant<WebsiteLists, WalkStopped>;

/// Where a walk is: told after each page it reads and before each pause of a wait.
struct WalkProgress {
  /// The list being read (the own or the collaborations list) and how many of its pages
  /// are read.
  View list = View::owned;
  int pagesRead = 0;
  /// In a wait, the observation that comes after this pause (2 to kSettleObservations);
  /// 0 when a page has just been read.
  int observation = 0;
};

/// What the walk's caller gives it besides the bridge. Only `pause` is needed.
struct WalkHooks {
  Pause pause;
  /// Called before each command the walk gives the bridge.
  BeforeCommand beforeCommand;
  /// Told where the walk is, after each page read and before each pause.
  std::function<void(const WalkProgress&)> progress;
  /// Asked before each command and after each pause: true stops the walk there, with
  /// WalkStop::cancelled, before it gives the bridge anything more.
  std::function<bool()> cancelled;
};

/// Reads the user's own website list and then the collaborations list, page by page, with
/// the bridge's "observe" and its three navigation controls. Opens the browser first when
/// the bridge has not, and then waits for the permission and for the browser to come to
/// the front. Waits out a page refused as layout, which a page between two states can be
/// for a moment. Begins with the own list as shown when the page is that list, else presses
/// "websites"; pages with "next-page" while it is offered, then presses "collaborations"
/// and pages again. A failure of the bridge or a stop ends the walk, keeping the websites
/// of the pages read.
WalkOutcome walkWebsites(BrowserBridge& bridge, const WalkHooks& hooks);

}  // namespace dashbridge

#endif  // DASHBRIDGE_WALK_WEBSITE_WALK_H_
