#include "walk/website_walk.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/command_result.h"
#include "observe/run_command.h"

namespace dashbridge {
namespace {

using Domains = std::vector<std::string>;

bool offers(const PageReport& page, Action action) {
  return std::find(page.actions.begin(), page.actions.end(), action) != page.actions.end();
}

// One walk: the list being read, its pages read so far and the websites read, for the stop
// to tell.
class Walk {
 public:
  Walk(BrowserBridge& bridge, const WalkHooks& hooks) : bridge_(bridge), hooks_(hooks) {}

  // Throws the bridge's failure or the walk's stop.
  void run() {
    bool browserStarting = false;
    if (!bridge_.opened()) {
      command(Action::open);
      browserStarting = true;
    }
    PageReport page = settle(std::nullopt, {}, browserStarting);
    if (page.view == View::collaborations) {
      beganOnCollaborations = true;
      throw WalkStop::unexpectedPage;
    }
    if (page.view != View::owned || !page.signedIn) {
      command(Action::websites);
      page = settle(list, {}, false);
    }
    readList(std::move(page), read.owned);
    list = View::collaborations;
    pagesRead = 0;
    command(Action::collaborations);
    readList(settle(list, {}, false), read.collaborations);
  }

  // The list being read, named as the view that shows it.
  View list = View::owned;
  int pagesRead = 0;
  WebsiteLists read;
  bool beganOnCollaborations = false;

 private:
  // Observes until the page has settled, shows the signed-in list `view` (any page when
  // `view` is none) and is none of `readPages`. A page refused as layout is waited out,
  // and while the browser is starting a refusal for permission or focus too. When the
  // wait runs out, throws what the last observation lacked.
  PageReport settle(std::optional<View> view, const std::vector<Domains>& readPages,
                    bool browserStarting) {
    bool refusedLast = false;
    BridgeError refusal = BridgeError::focus;
    WalkStop lacking = WalkStop::loading;
    for (int observation = 0; observation < kSettleObservations; ++observation) {
      if (observation > 0) pause(observation + 1);
      PageReport page;
      try {
        page = observePage();
      } catch (BridgeError error) {
        // A page between two states can read as layout for a moment. "open" does not
        // wait for the browser, which is not in front until it has started; and on Linux
        // the first refused observation turns the permission on.
        bool starting = error == BridgeError::focus || error == BridgeError::permission;
        if (error != BridgeError::layout && !(browserStarting && starting)) throw;
        refusal = error;
        refusedLast = true;
        continue;
      }
      refusedLast = false;
      if (page.loading) {
        lacking = WalkStop::loading;
      } else if (view && (page.view != *view || !page.signedIn)) {
        lacking = WalkStop::unexpectedPage;
      } else if (std::find(readPages.begin(), readPages.end(), page.domains) != readPages.end()) {
        lacking = WalkStop::unchanged;
      } else {
        return page;
      }
    }
    if (refusedLast) throw refusal;
    throw lacking;
  }

  // Adds the domains of the list from `page` on to `domains`, pressing "next-page" while
  // it is offered.
  void readList(PageReport page, Domains& domains) {
    std::vector<Domains> readPages;
    while (true) {
      domains.insert(domains.end(), page.domains.begin(), page.domains.end());
      readPages.push_back(std::move(page.domains));
      ++pagesRead;
      tell(0);
      if (!offers(page, Action::nextPage)) return;
      if (pagesRead == kMaxListPages) throw WalkStop::pageLimit;
      command(Action::nextPage);
      page = settle(list, readPages, false);
    }
  }

  // The pause before observation `observation` of a wait.
  void pause(int observation) {
    tell(observation);
    hooks_.pause(kSettlePauseSeconds);
    stopWhenCancelled();
  }

  void tell(int observation) {
    if (hooks_.progress) hooks_.progress({list, pagesRead, observation});
  }

  void stopWhenCancelled() {
    if (hooks_.cancelled && hooks_.cancelled()) throw WalkStop::cancelled;
  }

  CommandResult command(Action action) {
    stopWhenCancelled();
    if (hooks_.beforeCommand) hooks_.beforeCommand();
    return runCommand(bridge_, action);
  }

  PageReport observePage() { return std::get<PageReport>(command(Action::observe)); }

  BrowserBridge& bridge_;
  const WalkHooks& hooks_;
};

}  // namespace

std::string_view walkStopText(WalkStop stop) {
  switch (stop) {
    case WalkStop::loading:
      return "loading";
    case WalkStop::unchanged:
      return "unchanged";
    case WalkStop::unexpectedPage:
      return "unexpectedPage";
    case WalkStop::pageLimit:
      return "pageLimit";
    case WalkStop::cancelled:
      return "cancelled";
  }
  return "";
}

WalkOutcome walkWebsites(BrowserBridge& bridge, const WalkHooks& hooks) {
  Walk walk(bridge, hooks);
  auto stopped = [&walk](std::variant<BridgeError, WalkStop> reason) {
    return WalkStopped{reason, walk.list, walk.pagesRead, std::move(walk.read),
                       walk.beganOnCollaborations};
  };
  try {
    walk.run();
    return std::move(walk.read);
  } catch (BridgeError error) {
    return stopped(error);
  } catch (WalkStop stop) {
    return stopped(stop);
  }
}

}  // namespace dashbridge
