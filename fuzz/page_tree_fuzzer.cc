// Any element tree, decoded from the input, served by the simulated desktop as the page
// of a browser window and beside the window's own elements, with failed reads, shared
// elements and cycles; then "open" and a run of actions. Every command gets one valid
// reply, no read goes past the window search's or the snapshot's bounds, and nothing an
// entry field holds or a nested web area shows is read.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "binding/browser_bridge.h"
#include "fuzz_check.h"
#include "observe/run_command.h"
#include "platform/simulated/simulated_desktop.h"
#include "support/privacy_check.h"

using namespace dashbridge;

namespace {

using ElementId = SimulatedDesktop::ElementId;

// Few distinct elements keep one input fast; shared elements still make pages past the
// snapshot's bound.
constexpr int kMaxElements = 300;
constexpr int kMaxChildren = 12;

// The window search visits at most 1499 elements, to depth 29; the snapshot reads at
// most 6000 elements, to depth 40.
constexpr int kWindowVisits = 1499;
constexpr int kWindowDepth = 29;
constexpr int kSnapshotNodes = 6000;
constexpr int kSnapshotReadDepth = 40;

// Hostile elements, each at most once per input: one claiming this many children (the
// decoded ones over and over), and a table with a row of this many cells and a column
// holding them all. Either must be refused at the cost of a page, not of its claims;
// more of them would only slow the fuzzing down.
constexpr int kHostileChildren = 100000;
constexpr int kHostileRowCells = 16000;
// What one command may take at most, far more than any page within the bounds needs.
constexpr auto kMaxCommandTime = std::chrono::seconds(2);

// Every role the bridge matches (groups twice, as pages are mostly groups), one it does
// not know, and no role at all.
constexpr const char* kRoles[] = {
    "AXGroup",
    "AXGroup",
    "AXButton",
    "AXLink",
    "AXRadioButton",
    "AXTab",
    "AXTabButton",
    "AXTabGroup",
    "AXStaticText",
    "AXHeading",
    "AXPopUpButton",
    "AXProgressIndicator",
    "AXTable",
    "AXRow",
    "AXColumn",
    "AXCell",
    "AXTextField",
    "AXTextArea",
    "AXSecureTextField",
    "AXWebArea",
    "AXWindow",
    "AXUnknown",
    nullptr,
};

// The names the page rules look for, texts near them, domains and a label past the cut.
const std::string kLabels[] = {
    "",
    "Websites",
    "Collaborations",
    "Next",
    "Next page",
    "Previous",
    "Pagination",
    "Website pagination",
    "My websites",
    "Collaboration websites",
    "You have no websites yet",
    "Create website",
    "Site tools",
    "Change view",
    "Filter websites",
    "Transfer",
    "New website",
    "Legal",
    "Privacy",
    "Do not sell or share my personal information",
    "Cookies",
    "External link",
    "Settings",
    "Data center: Frankfurt",
    "Site",
    "Data center",
    "Actions",
    "Loading",
    "Loading\u2026",
    "Show more",
    "example.com",
    "shop.example.org",
    "blog.example.net",
    "example.co.uk",
    "Data center: Amsterdam",
    "EXAMPLE.COM",
    "  web\tsites \n",
    "a_b.com",
    "x.y",
    "\u00c9l\u00e9ment",
    std::string(301, 'w'),
    "e\u0301e\u0301e\u0301",
};

constexpr const char* kSubroles[] = {"AXLandmarkNavigation", "AXLandmarkMain", "AXSectionHeader",
                                     " AXLandmarkNavigation ", "AXOther"};

// Links as the page rules check them: good, wrong path, query, fragment, other hosts.
constexpr const char* kLinks[] = {
    "https://dashboard.example.com/websites/list",
    "https://dashboard.example.com/websites/collaborations",
    "https://dashboard.example.com/websites/list?page=2",
    "https://dashboard.example.com/websites/list#top",
    "https://dashboard.example.com/account",
    "https://login.example.com/websites/list",
    "http://dashboard.example.com/websites/list",
    "https://dashboard.example.com:443/websites/list",
    "https://user@dashboard.example.com/websites/list",
    "https://other.example.net/websites/list",
};

constexpr const char* kPageUrls[] = {
    "https://dashboard.example.com/websites/list",
    "https://dashboard.example.com/websites/collaborations",
    "https://dashboard.example.com/",
    "https://login.example.com/sign-in",
    "https://other.example.net/websites/list",
};

constexpr const char* kFailing[] = {"AXRole", "AXChildren", "AXTitle",    "AXSubrole",
                                    "AXURL",  "AXEnabled",  "AXSelected", "AXElementBusy"};

// Builds elements from the input in pre-order. A reference to an element built before
// (an ancestor included, which makes a cycle) stands for a shared element.
class TreeDecoder {
 public:
  TreeDecoder(FuzzedDataProvider& in, SimulatedDesktop& desktop, int& budget)
      : in_(in), desktop_(desktop), budget_(budget) {}

  ElementId element() {
    if (!made_.empty() && in_.ConsumeIntegralInRange<int>(0, 7) == 7) {
      return made_[in_.ConsumeIntegralInRange<size_t>(0, made_.size() - 1)];
    }
    ElementId id = desktop_.addElement();
    made_.push_back(id);
    --budget_;
    if (const char* role = in_.PickValueInArray(kRoles)) {
      desktop_.set(id, "AXRole", std::string(role));
    }
    uint16_t flags = in_.ConsumeIntegral<uint16_t>();
    if (flags & 1 << 0) desktop_.set(id, "AXTitle", label());
    if (flags & 1 << 1) desktop_.set(id, "AXDescription", label());
    if (flags & 1 << 2) desktop_.set(id, "AXValue", label());
    if (flags & 1 << 3) desktop_.set(id, "AXValue", 1.0);
    if (flags & 1 << 4) desktop_.set(id, "AXSubrole", std::string(in_.PickValueInArray(kSubroles)));
    if (flags & 1 << 5) desktop_.set(id, "AXEnabled", false);
    if (flags & 1 << 6) desktop_.set(id, "AXSelected", true);
    if (flags & 1 << 7) {
      std::string link = in_.PickValueInArray(kLinks);
      if (flags & 1 << 8) {
        desktop_.set(id, "AXURL", " " + link + "\n");
      } else {
        desktop_.set(id, "AXURL", *Url::parse(link));
      }
    }
    if (flags & 1 << 9) desktop_.set(id, "AXElementBusy", true);
    if (flags & 1 << 10) desktop_.fail(id, in_.PickValueInArray(kFailing));
    if (flags & 1 << 11) desktop_.element(id).pressResult = -25200;
    if (flags & 1 << 12) desktop_.element(id).pressShowsPage = "other";
    if (flags & 1 << 13) desktop_.set(id, "AXTitle", 42.0);
    int width = in_.ConsumeIntegralInRange<int>(0, kMaxChildren);
    std::vector<ElementId> children;
    for (int i = 0; i < width && budget_ > 0; ++i) children.push_back(element());
    if (flags & 1 << 15) children = hostileChildren(id, std::move(children));
    if (!children.empty() || (flags & 1 << 14)) desktop_.setChildren(id, children);
    return id;
  }

 private:
  std::string label() {
    return kLabels[in_.ConsumeIntegralInRange<size_t>(0, std::size(kLabels) - 1)];
  }

  // For a table, a wide row with a column of its cells before `children` (its cells are
  // elements of their own); for anything else `children` claimed over and over. Each
  // once per input; after that `children` as they are.
  std::vector<ElementId> hostileChildren(ElementId id, std::vector<ElementId> children) {
    auto role = desktop_.element(id).attributes.find("AXRole");
    const std::string* roleText = role == desktop_.element(id).attributes.end()
                                      ? nullptr
                                      : std::get_if<std::string>(&role->second.value);
    bool table = roleText != nullptr && *roleText == "AXTable";
    if (table && !wideRowMade_) {
      wideRowMade_ = true;
      std::vector<ElementId> cells;
      for (int i = 0; i < kHostileRowCells; ++i) {
        cells.push_back(desktop_.addElement());
        desktop_.set(cells.back(), "AXRole", std::string("AXCell"));
      }
      ElementId row = desktop_.addElement();
      desktop_.set(row, "AXRole", std::string("AXRow"));
      desktop_.setChildren(row, cells);
      ElementId column = desktop_.addElement();
      desktop_.set(column, "AXRole", std::string("AXColumn"));
      desktop_.setChildren(column, std::move(cells));
      children.insert(children.begin(), {row, column});
      return children;
    }
    if (longListMade_) return children;
    longListMade_ = true;
    if (children.empty()) children.push_back(id);
    std::vector<ElementId> claimed;
    claimed.reserve(kHostileChildren);
    for (int i = 0; i < kHostileChildren; ++i) claimed.push_back(children[i % children.size()]);
    return claimed;
  }

  FuzzedDataProvider& in_;
  SimulatedDesktop& desktop_;
  int& budget_;
  std::vector<ElementId> made_;
  bool wideRowMade_ = false;
  bool longListMade_ = false;
};

// The least depth at which each element can be reached from `tops` (at depth 0) along
// children lists; -1 for the elements it cannot be reached at.
std::vector<int> leastDepths(const SimulatedDesktop& desktop, const std::vector<ElementId>& tops) {
  std::vector<int> depth(desktop.elementCount(), -1);
  std::deque<ElementId> pending;
  for (ElementId top : tops) {
    if (depth[top] < 0) {
      depth[top] = 0;
      pending.push_back(top);
    }
  }
  while (!pending.empty()) {
    ElementId id = pending.front();
    pending.pop_front();
    auto found = desktop.element(id).attributes.find("AXChildren");
    if (found == desktop.element(id).attributes.end()) continue;
    const auto* list = std::get_if<SimulatedDesktop::ElementList>(&found->second.value);
    if (list == nullptr) continue;
    for (ElementId child : list->ids) {
      if (depth[child] < 0) {
        depth[child] = depth[id] + 1;
        pending.push_back(child);
      }
    }
  }
  return depth;
}

struct World {
  std::vector<ElementId> windowTops;  // the window, whose search starts at depth 0
  std::vector<ElementId> pageTops;
  bool randomFailures = false;
  int pageTurnsAtRead = 0;  // the browser shows the other page from this read on; 0: never
};

World buildWorld(FuzzedDataProvider& in, SimulatedDesktop& desktop) {
  World world;
  int budget = kMaxElements;

  ElementId browser = desktop.addElement();
  ElementId window = desktop.addElement();
  ElementId tabStrip = desktop.addElement();
  ElementId selectedTab = desktop.addElement();
  ElementId webArea = desktop.addElement();
  desktop.set(browser, "AXRole", std::string("AXApplication"));
  desktop.set(browser, "AXFocusedWindow", SimulatedDesktop::ElementRef{window});
  desktop.setChildren(browser, {window});
  desktop.set(window, "AXRole", std::string("AXWindow"));
  desktop.set(tabStrip, "AXRole", std::string("AXTabGroup"));
  desktop.setChildren(tabStrip, {selectedTab});
  desktop.set(selectedTab, "AXRole", std::string("AXRadioButton"));
  desktop.set(selectedTab, "AXSelected", true);
  desktop.set(webArea, "AXRole", std::string("AXWebArea"));
  desktop.element(webArea).showsPage = true;

  std::vector<ElementId> windowChildren = {tabStrip, webArea};
  TreeDecoder windowTrees(in, desktop, budget);
  int extras = in.ConsumeIntegralInRange<int>(0, 2);
  for (int i = 0; i < extras && budget > 0; ++i) {
    size_t at = in.ConsumeIntegralInRange<size_t>(0, windowChildren.size());
    windowChildren.insert(windowChildren.begin() + static_cast<ptrdiff_t>(at),
                          windowTrees.element());
  }
  desktop.setChildren(window, windowChildren);
  world.windowTops = {window};

  TreeDecoder pageTrees(in, desktop, budget);
  int tops = in.ConsumeIntegralInRange<int>(0, 6);
  for (int i = 0; i < tops && budget > 0; ++i) world.pageTops.push_back(pageTrees.element());

  auto pageAttributes = [&](const char* url, std::vector<ElementId> children, bool busy) {
    SimulatedDesktop::Page page;
    page.attributes["AXURL"] = {0, *Url::parse(url)};
    page.attributes["AXChildren"] = {0, SimulatedDesktop::ElementList{std::move(children)}};
    page.attributes["AXElementBusy"] = {0, busy};
    return page;
  };
  desktop.pages["page"] =
      pageAttributes(in.PickValueInArray(kPageUrls), world.pageTops, in.ConsumeBool());
  desktop.pages["other"] =
      pageAttributes(in.PickValueInArray(kPageUrls),
                     in.ConsumeBool() ? world.pageTops : std::vector<ElementId>{}, false);
  desktop.currentPage = "page";

  desktop.defaultBrowser = {"/Applications/Browser.app", true, "org.example.browser"};
  desktop.frontmost = RunningApplication{"org.example.browser", 501};
  desktop.addApplication(501, browser);

  if (in.ConsumeIntegralInRange<int>(0, 7) == 7) {
    world.randomFailures = true;
    desktop.failReadsAtRandom(in.ConsumeIntegralInRange<int>(1, 50) / 100.0,
                              in.ConsumeIntegral<uint32_t>());
  }
  // The page may change while the bridge reads it, as a page that is still loading does.
  if (in.ConsumeIntegralInRange<int>(0, 7) == 7) {
    world.pageTurnsAtRead = in.ConsumeIntegralInRange<int>(1, 2000);
  }
  return world;
}

// The call log's id of an element: "#<id>", as addElement() names an unnamed element.
ElementId idInLog(const std::string& name) {
  return name.size() > 1 && name[0] == '#' ? std::stoi(name.substr(1)) : -1;
}

// What one command read must stay within the bounds of the window search and the
// snapshot: node count, window visits, and depth on either side.
void checkBounds(const SimulatedDesktop& desktop, size_t firstCall,
                 const std::vector<int>& windowDepth, const std::vector<int>& pageDepth) {
  int nodes = 0;
  int searches = 0;
  int windowRoles = 0;
  const std::vector<SimulatedDesktop::Call>& calls = desktop.calls();
  for (size_t i = firstCall; i < calls.size(); ++i) {
    const SimulatedDesktop::Call& call = calls[i];
    if (call.operation != "copy") continue;
    if (call.argument == "AXEnabled") ++nodes;  // read once by every node built
    if (call.argument == "AXFocusedWindow") ++searches;
    ElementId id = idInLog(call.element);
    if (id < 0) continue;
    if (windowDepth[id] >= 0) {
      FUZZ_CHECK(windowDepth[id] <= kWindowDepth, call.element + " read below the window search");
      if (call.argument == "AXRole") ++windowRoles;
    }
    if (pageDepth[id] >= 0 && windowDepth[id] < 0) {
      FUZZ_CHECK(pageDepth[id] <= kSnapshotReadDepth,
                 call.element + " read below the snapshot's depth");
    }
  }
  FUZZ_CHECK(nodes <= kSnapshotNodes, std::to_string(nodes) + " nodes in one snapshot");
  FUZZ_CHECK(
      windowRoles <= kWindowVisits * searches,
      std::to_string(windowRoles) + " visits in " + std::to_string(searches) + " window searches");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  SimulatedDesktop desktop;
  World world = buildWorld(in, desktop);
  std::vector<int> windowDepth = leastDepths(desktop, world.windowTops);
  std::vector<int> pageDepth = leastDepths(desktop, world.pageTops);

  std::vector<std::string> actions = {"open"};
  int more = in.ConsumeIntegralInRange<int>(1, 6);
  for (int i = 0; i < more; ++i) actions.emplace_back(actionName(in.PickValueInArray(kActions)));
  std::string commands;
  for (const std::string& action : actions) commands += "{\"action\":\"" + action + "\"}\n";

  int reads = 0;
  if (world.pageTurnsAtRead > 0) {
    desktop.beforeRead = [&](ElementId, Attribute) {
      if (++reads == world.pageTurnsAtRead) desktop.currentPage = "other";
    };
  }
  Platform platform = desktop.platform();
  BrowserBridge bridge(platform);
  std::istringstream commandStream(commands);
  std::ostringstream replyStream;
  std::vector<int> presses;  // per command
  runCommands(commandStream, replyStream, [&](Action action) {
    size_t firstCall = desktop.calls().size();
    auto start = std::chrono::steady_clock::now();
    auto afterCommand = [&] {
      auto took = std::chrono::steady_clock::now() - start;
      FUZZ_CHECK(
          took < kMaxCommandTime,
          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) +
              " ms for " + std::string(actionName(action)));
      checkBounds(desktop, firstCall, windowDepth, pageDepth);
      presses.push_back(static_cast<int>(std::count_if(
          desktop.calls().begin() + static_cast<ptrdiff_t>(firstCall), desktop.calls().end(),
          [](const SimulatedDesktop::Call& call) { return call.operation == "press"; })));
    };
    try {
      CommandResult result = runCommand(bridge, action);
      afterCommand();
      return result;
    } catch (...) {
      afterCommand();
      throw;
    }
  });

  std::vector<std::string> replies = checkedReplies(replyStream.str(), actions);
  for (size_t i = 0; i < replies.size(); ++i) {
    // One press for a reply that says so; none for a refusal, save a refused press.
    bool clicked = replies[i] == R"({"ok":true,"result":{"clicked":true}})";
    bool refusedPress = presses[i] == 1 && replies[i] == R"({"ok":false,"reason":"action"})";
    FUZZ_CHECK(clicked ? presses[i] == 1 : presses[i] == 0 || refusedPress,
               std::to_string(presses[i]) + " presses for " + replies[i]);
    // Reading the page changes nothing, so a second "observe" before any press, on a page
    // that stays put and is read without random failures, sees what the first saw.
    if (i > 0 && actions[i] == "observe" && actions[i - 1] == "observe" && !world.randomFailures &&
        world.pageTurnsAtRead == 0) {
      FUZZ_CHECK(replies[i] == replies[i - 1], replies[i - 1] + " then " + replies[i]);
    }
  }
  if (!world.randomFailures) {
    std::vector<std::string> violations = privacyViolations(desktop);
    FUZZ_CHECK(violations.empty(), violations.front());
  }
  return 0;
}
