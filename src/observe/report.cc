#include "observe/report.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bridge_error.h"
#include "observe/page_state.h"
#include "observe/website_list.h"
#include "platform/roles.h"
#include "platform/text.h"

namespace dashbridge {

namespace {

constexpr std::string_view kEmptyMessage = "you have no websites yet";

bool isEnabledControlNamed(const Node& node, std::initializer_list<std::string_view> names) {
  if (!node.isControl() || !node.enabled()) return false;
  for (std::string_view name : names) {
    if (node.normalizedName() == name) return true;
  }
  return false;
}

bool anyNode(std::span<const Node* const> nodes, auto test) {
  for (const Node* node : nodes) {
    if (test(*node)) return true;
  }
  return false;
}

/// The one group with a heading named `title` among its children; refuses none or several.
const Node& listSectionTitled(const Snapshot& snapshot, std::string_view title) {
  const Node* section = nullptr;
  for (const Node* node : snapshot.allNodes()) {
    if (node->role() != kGroupRole) continue;
    bool titled = false;
    for (const auto& child : node->children()) titled |= isHeadingNamed(*child, title);
    if (!titled) continue;
    if (section) throw BridgeError::layout;
    section = node;
  }
  if (!section) throw BridgeError::layout;
  return *section;
}

/// The empty own list: its message and at most "create website" buttons beside it.
void checkEmptyList(const Snapshot& snapshot, const PageState& state, const Node& section) {
  const auto& children = section.children();
  if (!state.cards.domains.empty() || children.size() != 2 || children[0]->role() != kHeadingRole ||
      children[1]->role() != kGroupRole) {
    throw BridgeError::layout;
  }
  auto content = snapshot.all(*children[1]);
  if (!anyNode(content, [](const Node& n) { return isHeadingNamed(n, kEmptyMessage); })) {
    throw BridgeError::layout;
  }
  for (const Node* node : content) {
    if (node->isInteractive() &&
        (node->role() != kButtonRole || node->normalizedName() != "create website")) {
      throw BridgeError::layout;
    }
  }
}

/// The toolbar above the list: a "filter websites" field label, one sort pop-up, and no
/// control but "change view".
void checkToolbar(const Snapshot& snapshot, const Node& toolbar) {
  int popUps = 0;
  for (const Node* node : snapshot.all(toolbar)) {
    if (node->isControl() && node->normalizedName() != "change view") {
      throw BridgeError::layout;
    }
    if (node->role() == kPopUpButtonRole) ++popUps;
  }
  if (popUps != 1) throw BridgeError::layout;
  bool filter = false;
  for (const auto& child : toolbar.children()) {
    filter |= lowercase(child->label()) == "filter websites";
  }
  if (!filter) throw BridgeError::layout;
}

// The list's entries when they are not the page's cards: see checkListBody.
std::optional<WebsiteEntries> checkPopulatedList(const Snapshot& snapshot, const PageState& state,
                                                 const Node& section) {
  const auto& children = section.children();
  if (children.size() != 3 || children[0]->role() != kHeadingRole ||
      children[1]->role() != kGroupRole ||
      (children[2]->role() != kGroupRole && children[2]->role() != kTableRole)) {
    throw BridgeError::layout;
  }
  checkToolbar(snapshot, *children[1]);
  return checkListBody(snapshot, state, *children[2]);
}

/// The page footer: legal, privacy, opt-out and cookies links, then a part without
/// controls (the copyright line).
bool isPageFooter(const Snapshot& snapshot, const Node& node) {
  static constexpr std::array<std::string_view, 4> kLinks = {
      "legal", "privacy", "do not sell or share my personal information", "cookies"};
  const auto& children = node.children();
  if (node.role() != kGroupRole || children.size() != 5) return false;
  for (size_t i = 0; i < kLinks.size(); ++i) {
    int links = 0;
    for (const Node* n : snapshot.all(*children[i])) {
      if (n->role() != kLinkRole) continue;
      if (++links > 1 || n->normalizedName() != kLinks[i]) return false;
    }
    if (links != 1) return false;
  }
  return !anyNode(snapshot.all(*children[4]), [](const Node& n) { return n.isInteractive(); });
}

/// Refuses a page whose list section or tab groups lie outside its main landmarks, and a
/// page without one. `inMain` covers the main landmarks.
void checkListInMain(const std::vector<const Node*>& mainLandmarks, const std::vector<int>& inMain,
                     const NavigationControls& controls, const Node& section) {
  if (!anyNode(mainLandmarks, [&](const Node& m) { return Snapshot::inSubtree(m, section); })) {
    throw BridgeError::layout;
  }
  for (const Node* tabGroup : controls.tabGroups) {
    if (inMain[tabGroup->preorderIndex()] == 0) throw BridgeError::layout;
  }
}

/// The page's headers (section headers holding a navigation landmark) and footers.
std::vector<const Node*> pageHeadersAndFooters(const Snapshot& snapshot, PageReads& reads) {
  SubtreeCounts navigations(snapshot, [&](const Node& node) {
    return reads.subrole(node) == kNavigationLandmarkSubrole;
  });
  std::vector<const Node*> pageHeaders;
  std::vector<const Node*> pageFooters;
  for (const Node* node : snapshot.allNodes()) {
    if (reads.subrole(*node) == kSectionHeaderSubrole && navigations.within(*node) > 0) {
      pageHeaders.push_back(node);
    }
    if (isPageFooter(snapshot, *node)) pageFooters.push_back(node);
  }
  pageHeaders.insert(pageHeaders.end(), pageFooters.begin(), pageFooters.end());
  return pageHeaders;
}

/// The list's buttons among the main landmarks' children: none, or "transfer" and
/// "new website" once each, on the own list only.
std::vector<const Node*> listButtons(const std::vector<const Node*>& mainLandmarks,
                                     const PageState& state) {
  std::vector<const Node*> buttons;
  for (const Node* landmark : mainLandmarks) {
    for (const auto& child : landmark->children()) {
      std::string_view name = child->normalizedName();
      if (child->role() == kButtonRole && (name == "transfer" || name == "new website")) {
        buttons.push_back(child);
      }
    }
  }
  if (!buttons.empty()) {
    if (state.view != View::owned || buttons.size() != 2 ||
        buttons[0]->normalizedName() == buttons[1]->normalizedName()) {
      throw BridgeError::layout;
    }
  }
  return buttons;
}

/// Refuses an interactive node of the main landmarks (covered by `inMain`) outside every
/// one of `knownParts`.
void checkMainControlsKnown(const Snapshot& snapshot, const std::vector<int>& inMain,
                            const std::vector<const Node*>& knownParts) {
  std::vector<int> known = SubtreeCounts::cover(snapshot, knownParts);
  for (const Node* node : snapshot.allNodes()) {
    int i = node->preorderIndex();
    if (inMain[i] > 0 && node->isInteractive() && known[i] == 0) throw BridgeError::layout;
  }
}

/// The page around the list: the list and the tab group inside a main landmark, and
/// every control of the main landmarks in a part the bridge knows.
void checkPageFrame(const Snapshot& snapshot, const NavigationControls& controls,
                    const PageState& state, PageReads& reads, const Node& section) {
  std::vector<const Node*> mainLandmarks;
  for (const Node* node : snapshot.allNodes()) {
    if (reads.subrole(*node) == kMainLandmarkSubrole) mainLandmarks.push_back(node);
  }
  std::vector<int> inMain = SubtreeCounts::cover(snapshot, mainLandmarks);
  checkListInMain(mainLandmarks, inMain, controls, section);

  std::vector<const Node*> knownParts = {&section};
  using Parts = std::vector<const Node*>;
  for (const Parts& parts :
       {controls.tabGroups, controls.paginations, pageHeadersAndFooters(snapshot, reads),
        listButtons(mainLandmarks, state)}) {
    knownParts.insert(knownParts.end(), parts.begin(), parts.end());
  }
  checkMainControlsKnown(snapshot, inMain, knownParts);
}

PageReport build(const PageState& state, const std::set<std::string>& domains,
                 const std::vector<Action>& actions) {
  return PageReport{.signedIn = state.signedIn,
                    .inList = state.inList,
                    .loading = state.loading,
                    .view = state.view,
                    .domains = std::vector<std::string>(domains.begin(), domains.end()),
                    .actions = actions};
}

}  // namespace

PageReport report(ObservationPass& pass) {
  const Snapshot& snapshot = pass.page.snapshot;
  const NavigationControls& controls = pass.controls;
  const PageState& state = pass.state;
  const std::vector<Action>& actions = pass.actions;
  const auto& allNodes = snapshot.allNodes();

  bool emptyState = state.view == View::owned && anyNode(allNodes, [](const Node& n) {
                      return isHeadingNamed(n, kEmptyMessage);
                    });
  if (!state.signedIn) return build(state, state.cards.domains, actions);
  // A next control that the pagination did not yield: a page the bridge cannot page.
  if (!controls.nextPageControl && anyNode(allNodes, [](const Node& n) {
        return isEnabledControlNamed(n, {"next", "next page"});
      })) {
    throw BridgeError::layout;
  }
  if (state.loading) return build(state, state.cards.domains, actions);

  if (state.view == View::unknown) throw BridgeError::layout;
  const Node& section = listSectionTitled(
      snapshot, state.view == View::owned ? "my websites" : "collaboration websites");
  std::optional<WebsiteEntries> table;
  if (emptyState) {
    checkEmptyList(snapshot, state, section);
  } else {
    table = checkPopulatedList(snapshot, state, section);
  }
  const WebsiteEntries& entries = table ? *table : state.cards;
  checkPageFrame(snapshot, controls, state, pass.reads, section);
  checkEntries(snapshot, state, entries);

  if (anyNode(allNodes, [](const Node& n) {
        return isEnabledControlNamed(n, {"load more", "show more", "view more"});
      })) {
    throw BridgeError::layout;
  }
  return build(state, entries.domains, actions);
}

}  // namespace dashbridge
