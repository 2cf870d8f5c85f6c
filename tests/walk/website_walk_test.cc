#include "walk/website_walk.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/simulated/sample_world.h"
#include "platform/simulated/simulated_desktop.h"
#include "platform/simulated/world_file.h"
#include "support/page_world.h"

namespace dashbridge {
namespace {

constexpr const char* kSampleLists =
    "owned: alpine-bakery.com harbor-lights.org studio-nord.de blue-fern-garden.com "
    "quiet-pages.net; collaborations: mountain-trail-club.org orchard-supply.co.uk";

// Both lists in one line.
std::string describe(const WebsiteLists& lists) {
  std::string text = "owned:";
  for (const std::string& domain : lists.owned) text += " " + domain;
  text += "; collaborations:";
  for (const std::string& domain : lists.collaborations) text += " " + domain;
  return text;
}

// The outcome in one line: both lists, or where and why the walk stopped.
std::string describe(const WalkOutcome& outcome) {
  if (const auto* lists = std::get_if<WebsiteLists>(&outcome)) return describe(*lists);
  const auto& stopped = std::get<WalkStopped>(outcome);
  std::string reason = std::visit(
      [](auto cause) {
        if constexpr (std::is_same_v<decltype(cause), BridgeError>) {
          return std::string(reasonText(cause));
        } else {
          return std::string(walkStopText(cause));
        }
      },
      stopped.reason);
  return "stopped: " + reason + " in " + std::string(viewName(stopped.list)) + " after " +
         std::to_string(stopped.pagesRead);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The sample world whose own list begins with `count` pages "list-1" ... of three websites
// each ("alpine-bakery-1.com", ...), every one with a next link to the following page; the
// last leads to the sample's second page.
std::string longListWorld(int count) {
  nlohmann::json world = nlohmann::json::parse(sampleWorldText);
  const std::string firstPage = world["pages"]["own-list"].dump();
  for (int n = 1; n <= count; ++n) {
    std::string page = firstPage;
    std::string suffix = "-" + std::to_string(n);
    for (const char* id : {"ownCollaborationsTab", "pageFooter", "pageHeader", "websitesLink"}) {
      replaceAll(page, std::string("\"") + id + "\"", std::string("\"") + id + suffix + "\"");
    }
    for (const char* domain : {"alpine-bakery", "harbor-lights", "studio-nord"}) {
      replaceAll(page, std::string(domain) + ".", domain + suffix + ".");
    }
    std::string next = std::to_string(n + 1);
    if (n < count) replaceAll(page, "\"own-list-2\"", "\"list-" + next + "\"");
    replaceAll(page, "?page=2", "?page=" + next);
    world["pages"]["list-" + std::to_string(n)] = nlohmann::json::parse(page);
  }
  world["page"] = "list-1";
  return world.dump();
}

// A bridge over a simulated desktop, and a clock for the walk's pauses that a test can
// make change the world.
class WebsiteWalkTest : public ::testing::Test {
 protected:
  void SetUp() override { load(loadBuiltInSample()); }

  void load(std::unique_ptr<SimulatedDesktop> world) {
    bridge.reset();
    pauses.clear();
    hooks = {};
    desktop = std::move(world);
    platform.emplace(desktop->platform());
    bridge.emplace(*platform);
  }

  WalkOutcome walk() {
    hooks.pause = [this](double seconds) {
      pauses.push_back(seconds);
      if (onPause) onPause(static_cast<int>(pauses.size()));
    };
    return walkWebsites(*bridge, hooks);
  }

  // The element whose press shows `page`, from the page `on`.
  SimulatedDesktop::SimulatedElement& pressShowing(const std::string& page, const std::string& on) {
    for (SimulatedDesktop::ElementId id = 0; id < desktop->elementCount(); ++id) {
      SimulatedDesktop::SimulatedElement& element = desktop->element(id);
      if (element.pressShowsPage == page && isOnPage(id, on)) return element;
    }
    throw WorldFileError("no press shows " + page + " from " + on);
  }

  // Gives every element titled `from` the title `to`.
  void retitle(const std::string& from, const std::string& to) {
    for (SimulatedDesktop::ElementId id = 0; id < desktop->elementCount(); ++id) {
      auto& attributes = desktop->element(id).attributes;
      auto title = attributes.find("AXTitle");
      if (title == attributes.end()) continue;
      const auto* text = std::get_if<std::string>(&title->second.value);
      if (text != nullptr && *text == from) title->second.value = to;
    }
  }

  void setBusy(const std::string& page, bool busy) {
    desktop->pages.at(page).attributes["AXElementBusy"] = {0, busy};
  }

  std::unique_ptr<SimulatedDesktop> desktop;
  std::optional<Platform> platform;
  std::optional<BrowserBridge> bridge;
  std::vector<double> pauses;
  std::function<void(int pause)> onPause;
  WalkHooks hooks;

 private:
  // Whether `id` lies in the tree of `page`, below the web area's children.
  bool isOnPage(SimulatedDesktop::ElementId id, const std::string& page) {
    const auto& children = desktop->pages.at(page).attributes.at("AXChildren").value;
    std::vector<SimulatedDesktop::ElementId> open =
        std::get<SimulatedDesktop::ElementList>(children).ids;
    while (!open.empty()) {
      SimulatedDesktop::ElementId next = open.back();
      open.pop_back();
      if (next == id) return true;
      const auto& attributes = desktop->element(next).attributes;
      auto found = attributes.find("AXChildren");
      if (found == attributes.end()) continue;
      if (const auto* list = std::get_if<SimulatedDesktop::ElementList>(&found->second.value)) {
        open.insert(open.end(), list->ids.begin(), list->ids.end());
      }
    }
    return false;
  }
};

TEST_F(WebsiteWalkTest, OpensTheBrowserAndReadsBothListsOfTheSampleInPageOrder) {
  EXPECT_EQ(describe(walk()), kSampleLists);
  EXPECT_EQ(desktop->count("open"), 1);
  // "websites" from the home page, "next-page" on the first page, "collaborations".
  EXPECT_EQ(desktop->count("press"), 3);
  EXPECT_TRUE(pauses.empty());
  EXPECT_EQ(desktop->currentPage, "collaborations");
}

TEST_F(WebsiteWalkTest, ReadsTheOwnListFromThePageShown) {
  bridge->open();
  desktop->currentPage = "own-list";
  EXPECT_EQ(describe(walk()), kSampleLists);
  EXPECT_EQ(desktop->count("open"), 1);
  EXPECT_EQ(desktop->count("press"), 2);

  desktop->currentPage = "own-list-2";
  EXPECT_EQ(describe(walk()),
            "owned: blue-fern-garden.com quiet-pages.net; collaborations: "
            "mountain-trail-club.org orchard-supply.co.uk");
}

TEST_F(WebsiteWalkTest, CannotReachTheOwnListFromTheCollaborationsList) {
  bridge->open();
  desktop->currentPage = "collaborations";
  EXPECT_EQ(describe(walk()), "stopped: unexpectedPage in owned after 0");
  EXPECT_EQ(desktop->count("press"), 0);
}

TEST_F(WebsiteWalkTest, WaitsWhileTheNextPageLoads) {
  setBusy("own-list-2", true);
  onPause = [this](int pause) {
    if (pause == 2) setBusy("own-list-2", false);
  };
  EXPECT_EQ(describe(walk()), kSampleLists);
  EXPECT_EQ(pauses, (std::vector<double>{kSettlePauseSeconds, kSettlePauseSeconds}));
}

TEST_F(WebsiteWalkTest, StopsOnAListThatStaysLoading) {
  setBusy("own-list-2", true);
  EXPECT_EQ(describe(walk()), "stopped: loading in owned after 1");
  EXPECT_EQ(pauses, std::vector<double>(kSettleObservations - 1, kSettlePauseSeconds));
  EXPECT_EQ(desktop->count("press"), 2);  // nothing after the wait ran out
}

TEST_F(WebsiteWalkTest, StopsOnAnExampleListThatStaysLoading) {
  load(loadWorldFile(std::string(DASHBRIDGE_EXAMPLES) + "/loading/world.json"));
  EXPECT_EQ(describe(walk()), "stopped: loading in owned after 0");
  EXPECT_EQ(desktop->count("press"), 0);
}

TEST_F(WebsiteWalkTest, StopsWhenNextPageShowsAPageAlreadyRead) {
  pressShowing("own-list-2", "own-list").pressShowsPage = "own-list";
  EXPECT_EQ(describe(walk()), "stopped: unchanged in owned after 1");
  EXPECT_EQ(pauses.size(), static_cast<size_t>(kSettleObservations - 1));
  EXPECT_EQ(desktop->count("press"), 2);
}

TEST_F(WebsiteWalkTest, WaitsForTheNextPageToReplaceTheOneRead) {
  SimulatedDesktop::SimulatedElement& next = pressShowing("own-list-2", "own-list");
  next.pressShowsPage.reset();  // the browser has not moved on when the walk looks
  onPause = [this](int pause) {
    if (pause == 3) desktop->currentPage = "own-list-2";
  };
  desktop->currentPage = "home";
  EXPECT_EQ(describe(walk()), kSampleLists);
  EXPECT_EQ(pauses.size(), 3u);
}

TEST_F(WebsiteWalkTest, WaitsOutAPageBetweenTwoStates) {
  // The second page shows for a moment under another list's path, which reads as layout.
  SimulatedDesktop::StoredAttribute url = desktop->pages.at("own-list-2").attributes.at("AXURL");
  desktop->pages.at("own-list-2").attributes["AXURL"] = {
      0, *Url::parse(dashboardUrl("/websites/collaborations"))};
  onPause = [this, url](int pause) {
    if (pause == 2) desktop->pages.at("own-list-2").attributes["AXURL"] = url;
  };
  EXPECT_EQ(describe(walk()), kSampleLists);
  EXPECT_EQ(pauses.size(), 2u);
}

TEST_F(WebsiteWalkTest, StopsWhenCollaborationsDoesNotShowThatList) {
  pressShowing("collaborations", "own-list-2").pressShowsPage = "own-list-2";
  desktop->currentPage = "home";
  EXPECT_EQ(describe(walk()), "stopped: unexpectedPage in collaborations after 0");
  EXPECT_EQ(pauses.size(), static_cast<size_t>(kSettleObservations - 1));
}

TEST_F(WebsiteWalkTest, StopsOnTheBridgesRefusalMidWalk) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* expected;
    size_t pauses;  // only a page refused as layout is waited out
  };
  const Case cases[] = {
      {"the next page is the sign-in page",
       [this] {
         desktop->pages["sign-in"] = desktop->pages.at("home");
         desktop->pages["sign-in"].attributes["AXURL"] = {0, *Url::parse(loginUrl("/sign-in"))};
         pressShowing("own-list-2", "own-list").pressShowsPage = "sign-in";
       },
       "stopped: signIn in owned after 1", 0},
      {"the browser refuses the next-page press",
       [this] { pressShowing("own-list-2", "own-list").pressResult = -25200; },
       "stopped: action in owned after 1", 0},
      {"the browser leaves the front on the second page",
       [this] {
         desktop->beforeRead = [this](SimulatedDesktop::ElementId, Attribute) {
           if (desktop->currentPage == "own-list-2") desktop->frontmost.reset();
         };
       },
       "stopped: focus in collaborations after 0", 0},
      {"the collaborations list has no heading the bridge knows",
       [this] { retitle("Collaboration websites", "Shared websites"); },
       "stopped: layout in collaborations after 0", kSettleObservations - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(loadBuiltInSample());
    c.change();
    desktop->currentPage = "home";
    EXPECT_EQ(describe(walk()), c.expected);
    EXPECT_EQ(pauses.size(), c.pauses);
  }
}

TEST_F(WebsiteWalkTest, WaitsForPermissionAndFocusOnlyAfterItsOwnOpen) {
  struct Case {
    const char* what;
    bool trustedAtFirst;
    bool inFrontAtFirst;
    bool openedBefore;
    int readyAfterPause;  // 0: never
    const char* expected;
    size_t pauses;
  };
  const Case cases[] = {
      {"the browser comes to the front", true, false, false, 2, kSampleLists, 2},
      {"the permission is granted", false, true, false, 1, kSampleLists, 1},
      {"the browser never comes to the front", true, false, false, 0,
       "stopped: focus in owned after 0", kSettleObservations - 1},
      {"the permission is never granted", false, true, false, 0,
       "stopped: permission in owned after 0", kSettleObservations - 1},
      {"the bridge had opened the browser before", true, false, true, 2,
       "stopped: focus in owned after 0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(loadBuiltInSample());
    std::optional<RunningApplication> browser = desktop->frontmost;
    if (!c.inFrontAtFirst) desktop->frontmost = RunningApplication{"org.example.editor", 777};
    desktop->trusted = c.trustedAtFirst;
    if (c.openedBefore) bridge->open();
    onPause = [this, c, browser](int pause) {
      if (pause != c.readyAfterPause) return;
      desktop->frontmost = browser;
      desktop->trusted = true;
    };
    EXPECT_EQ(describe(walk()), c.expected);
    EXPECT_EQ(pauses.size(), c.pauses);
  }
}

TEST_F(WebsiteWalkTest, StopsWhenTheBrowserCannotBeOpened) {
  desktop->defaultBrowser.location.reset();
  EXPECT_EQ(describe(walk()), "stopped: browserUnavailable in owned after 0");
  EXPECT_EQ(desktop->count("press"), 0);
}

TEST_F(WebsiteWalkTest, StopsAtThePageBound) {
  // One page more than the bound, the last without a next link.
  load(loadWorld(longListWorld(kMaxListPages)));
  bridge->open();
  EXPECT_EQ(describe(walk()), "stopped: pageLimit in owned after " + std::to_string(kMaxListPages));
  EXPECT_EQ(desktop->count("press"), kMaxListPages - 1);
  EXPECT_EQ(desktop->currentPage, "list-" + std::to_string(kMaxListPages));
}

TEST_F(WebsiteWalkTest, ReadsEveryPageOfALongList) {
  load(loadWorld(longListWorld(3)));
  bridge->open();
  EXPECT_EQ(describe(walk()),
            "owned: alpine-bakery-1.com harbor-lights-1.org studio-nord-1.de "
            "alpine-bakery-2.com harbor-lights-2.org studio-nord-2.de "
            "alpine-bakery-3.com harbor-lights-3.org studio-nord-3.de "
            "blue-fern-garden.com quiet-pages.net; "
            "collaborations: mountain-trail-club.org orchard-supply.co.uk");
}

TEST_F(WebsiteWalkTest, AStopKeepsTheWebsitesOfThePagesRead) {
  struct Case {
    const char* what;
    const char* stillLoading;  // the page that never finishes loading
    const char* expected;
  };
  const Case cases[] = {
      {"on the own list's second page", "own-list-2",
       "owned: alpine-bakery.com harbor-lights.org studio-nord.de; collaborations:"},
      {"on the collaborations list", "collaborations",
       "owned: alpine-bakery.com harbor-lights.org studio-nord.de blue-fern-garden.com "
       "quiet-pages.net; collaborations:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(loadBuiltInSample());
    setBusy(c.stillLoading, true);
    WalkOutcome outcome = walk();
    ASSERT_TRUE(std::holds_alternative<WalkStopped>(outcome));
    EXPECT_EQ(describe(std::get<WalkStopped>(outcome).read), c.expected);
  }
}

TEST_F(WebsiteWalkTest, TellsEachPageReadAndEachPause) {
  setBusy("own-list-2", true);
  onPause = [this](int pause) {
    if (pause == 2) setBusy("own-list-2", false);
  };
  std::vector<std::string> told;
  hooks.progress = [&told](const WalkProgress& at) {
    told.push_back(std::string(viewName(at.list)) + " " + std::to_string(at.pagesRead) + " " +
                   std::to_string(at.observation));
  };
  EXPECT_EQ(describe(walk()), kSampleLists);
  // The second page of the own list is waited for over two pauses.
  EXPECT_EQ(told, (std::vector<std::string>{"owned 1 0", "owned 1 2", "owned 1 3", "owned 2 0",
                                            "collaborations 1 0"}));
}

TEST_F(WebsiteWalkTest, ACancellationStopsTheWalkBeforeItPressesMore) {
  struct Case {
    const char* what;
    int cancelAtPause;  // 0: when the first page has been read
    int pressesBefore;  // made before the cancellation
    const char* expected;
  };
  const Case cases[] = {
      {"in the wait for the second page", 1, 2, "stopped: cancelled in owned after 1"},
      {"right after the first page", 0, 1, "stopped: cancelled in owned after 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(loadBuiltInSample());
    setBusy("own-list-2", true);
    bool cancelled = false;
    hooks.cancelled = [&cancelled] { return cancelled; };
    onPause = [&](int pause) { cancelled = pause == c.cancelAtPause; };
    hooks.progress = [&](const WalkProgress& at) {
      if (c.cancelAtPause == 0 && at.pagesRead == 1) cancelled = true;
    };
    WalkOutcome outcome = walk();
    EXPECT_EQ(describe(outcome), c.expected);
    EXPECT_EQ(desktop->count("press"), c.pressesBefore);
    EXPECT_EQ(std::get<WalkStopped>(outcome).read.owned.size(), 3u);
  }
}

}  // namespace
}  // namespace dashbridge
