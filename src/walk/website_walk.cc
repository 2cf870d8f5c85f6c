#include "walk/website_walk.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dashbridge {
namespace {

constexpr std::array<std::string_view, 4> kStopTexts = {
    "loading", "unchanged", "unexpectedPage", "pageLimit",
};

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

ListPage observePage(BrowserBridge& bridge) {
  ResultDictionary report = bridge.observe("observe");
  return {entry<bool>(report, "signedIn"), entry<bool>(report, "loading"),
          entry<std::string>(report, "view"), entry<Domains>(report, "domains"),
          entry<std::vector<std::string>>(report, "actions")};
}

bool offers(const ListPage& page, std::string_view action) {
  return std::find(page.actions.begin(), page.actions.end(), action) != page.actions.end();
}

// One walk: the list being read and its pages read so far, for the stop to tell.
class Walk {
 public:
  Walk(BrowserBridge& bridge, const Pause& pause) : bridge_(bridge), pause_(pause) {}

  // Throws the bridge's failure or the walk's stop.
  WebsiteLists run() {
    bool browserStarting = false;
    if (!bridge_.opened()) {
      bridge_.open();
      browserStarting = true;
    }
    ListPage page = settle("", {}, browserStarting);
    if (page.view == "collaborations") throw WalkStop::unexpectedPage;
    if (page.view != "owned" || !page.signedIn) {
      bridge_.observe("websites");
      page = settle(list, {}, false);
    }
    WebsiteLists lists;
    lists.owned = readList(std::move(page));
    list = "collaborations";
    pagesRead = 0;
    bridge_.observe("collaborations");
    lists.collaborations = readList(settle(list, {}, false));
    return lists;
  }

  // The list being read, named as the view that shows it.
  std::string list = "owned";
  int pagesRead = 0;

 private:
  // Observes until the page has settled, shows the signed-in list `view` (any page when
  // `view` is empty) and is none of `readPages`. When the wait runs out, throws what the
  // last observation lacked. While the browser is starting, a refusal for permission or
  // focus is waited out too.
  ListPage settle(std::string_view view, const std::vector<Domains>& readPages,
                  bool browserStarting) {
    bool refusedLast = false;
    BridgeError refusal = BridgeError::focus;
    WalkStop lacking = WalkStop::loading;
    for (int observation = 0; observation < kSettleObservations; ++observation) {
      if (observation > 0) pause_(kSettlePauseSeconds);
      ListPage page;
      try {
        page = observePage(bridge_);
      } catch (BridgeError error) {
        // "open" does not wait for the browser, which is not in front until it has
        // started; and on Linux the first refused observation turns the permission on.
        if (!browserStarting || (error != BridgeError::focus && error != BridgeError::permission)) {
          throw;
        }
        refusal = error;
        refusedLast = true;
        continue;
      }
      refusedLast = false;
      if (page.loading) {
        lacking = WalkStop::loading;
      } else if (!view.empty() && (page.view != view || !page.signedIn)) {
        lacking = WalkStop::unexpectedPage;
      } else if (std::find(readPages.begin(), readPages.end(), page.domains) !=
                 readPages.end()) {
        lacking = WalkStop::unchanged;
      } else {
        return page;
      }
    }
    if (refusedLast) throw refusal;
    throw lacking;
  }

  // The domains of the list from `page` on, pressing "next-page" while it is offered.
  Domains readList(ListPage page) {
    Domains domains;
    std::vector<Domains> readPages;
    while (true) {
      domains.insert(domains.end(), page.domains.begin(), page.domains.end());
      readPages.push_back(std::move(page.domains));
      ++pagesRead;
      if (!offers(page, "next-page")) return domains;
      if (pagesRead == kMaxListPages) throw WalkStop::pageLimit;
      bridge_.observe("next-page");
      page = settle(list, readPages, false);
    }
  }

  BrowserBridge& bridge_;
  const Pause& pause_;
};

}  // namespace

std::string_view walkStopText(WalkStop stop) { return kStopTexts[static_cast<size_t>(stop)]; }

WalkOutcome walkWebsites(BrowserBridge& bridge, const Pause& pause) {
  Walk walk(bridge, pause);
  try {
    return walk.run();
  } catch (BridgeError error) {
    return WalkStopped{error, walk.list, walk.pagesRead};
  } catch (WalkStop stop) {
    return WalkStopped{stop, walk.list, walk.pagesRead};
  }
}

}  // namespace dashbridge
