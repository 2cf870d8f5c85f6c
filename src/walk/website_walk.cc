#include "walk/website_walk.h"

#include <algorithm>
#include <utility>

namespace dashbridge {
namespace {

using Domains = std::vector<std::string>;

// What the walk uses of one report of "observe".
struct ListPage {
  bool signedIn = false;
  bool loading = false;
  std::string view;
  Domains domains;
  std::vector<std::string> actions;
};

template <typename T>
const T& entry(const ResultDictionary& report, const std::string& key) {
  return std::get<T>(report.at(key));
}

bool offers(const ListPage& page, std::string_view action) {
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
      command("open");
      browserStarting = true;
    }
    ListPage page = settle("", {}, browserStarting);
    if (page.view == "collaborations") {
      beganOnCollaborations = true;
      throw WalkStop::unexpectedPage;
    }
    if (page.view != "owned" || !page.signedIn) {
      command("websites");
      page = settle(list, {}, false);
    }
    readList(std::move(page), read.owned);
    list = "collaborations";
    pagesRead = 0;
    command("collaborations");
    readList(settle(list, {}, false), read.collaborations);
  }

  // The list being read, named as the view that shows it.
  std::string list = "owned";
  int pagesRead = 0;
  WebsiteLists read;
  bool beganOnCollaborations = false;

 private:
  // Observes until the page has settled, shows the signed-in list `view` (any page when
  // `view` is empty) and is none of `readPages`. A page refused as layout is waited out,
  // and while the browser is starting a refusal for permission or focus too. When the
  // wait runs out, throws what the last observation lacked.
  ListPage settle(std::string_view view, const std::vector<Domains>& readPages,
                  bool browserStarting) {
    bool refusedLast = false;
    BridgeError refusal = BridgeError::focus;
    WalkStop lacking = WalkStop::loading;
    for (int observation = 0; observation < kSettleObservations; ++observation) {
      if (observation > 0) pause(observation + 1);
      ListPage page;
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
      } else if (!view.empty() && (page.view != view || !page.signedIn)) {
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
  void readList(ListPage page, Domains& domains) {
    std::vector<Domains> readPages;
    while (true) {
      domains.insert(domains.end(), page.domains.begin(), page.domains.end());
      readPages.push_back(std::move(page.domains));
      ++pagesRead;
      tell(0);
      if (!offers(page, "next-page")) return;
      if (pagesRead == kMaxListPages) throw WalkStop::pageLimit;
      command("next-page");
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

  ResultDictionary command(std::string_view action) {
    stopWhenCancelled();
    if (hooks_.beforeCommand) hooks_.beforeCommand();
    return action == "open" ? bridge_.open() : bridge_.observe(action);
  }

  ListPage observePage() {
    ResultDictionary report = command("observe");
    return {entry<bool>(report, "signedIn"), entry<bool>(report, "loading"),
            entry<std::string>(report, "view"), entry<Domains>(report, "domains"),
            entry<std::vector<std::string>>(report, "actions")};
  }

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
