#include "observe/navigation_controls.h"

#include <optional>
#include <string>
#include <vector>

#include "base/bridge_error.h"
#include "binding/provider_url.h"
#include "platform/roles.h"
#include "platform/text.h"

namespace dashbridge {
namespace {

// A search list made of whole subtrees, given by their roots in pre-order, none of them
// inside another. Every node below a listed node is then listed too.
using Subtrees = std::vector<const Node*>;

// The subtrees of `roots` (in pre-order) without those inside an earlier one, so that a
// node under nested roots is listed once.
Subtrees disjointSubtrees(const std::vector<const Node*>& roots) {
  Subtrees subtrees;
  int coveredEnd = 0;
  for (const Node* root : roots) {
    if (root->preorderIndex() < coveredEnd) continue;
    subtrees.push_back(root);
    coveredEnd = root->subtreeEnd();
  }
  return subtrees;
}

// The nodes of `within` that pass `matches` and have no node below them that passes it,
// in pre-order. Matching nodes come in pre-order, so a node has a matching node below it
// exactly when the next matching node lies inside its subtree.
template <typename Matches>
std::vector<const Node*> innermost(const Snapshot& snapshot, const Subtrees& within,
                                   Matches matches) {
  std::vector<const Node*> matching;
  for (const Node* root : within) {
    for (const Node* node : snapshot.all(*root)) {
      if (matches(*node)) matching.push_back(node);
    }
  }
  std::vector<const Node*> result;
  for (size_t i = 0; i < matching.size(); ++i) {
    bool wrapsMatch =
        i + 1 < matching.size() && matching[i + 1]->preorderIndex() < matching[i]->subtreeEnd();
    if (!wrapsMatch) result.push_back(matching[i]);
  }
  return result;
}

bool onDashboardHost(const Url& link) {
  return providerURL(link) && link.host() && *link.host() == dashboardHost;
}

// The one enabled control named `displayName` (lowercased) in `within`, or none; with a
// `path`, only a control whose link leads to that dashboard path counts. Of a control
// wrapped in a same-named control only the inner one can count.
const Node* control(const Snapshot& snapshot, PageReads& reads, std::string_view displayName,
                    std::optional<std::string_view> path, const Subtrees& within) {
  const std::string name = lowercase(displayName);
  const Node* found = nullptr;
  auto named = [&name](const Node& n) { return n.isControl() && n.normalizedName() == name; };
  for (const Node* node : innermost(snapshot, within, named)) {
    if (path) {
      const std::optional<Url>& link = reads.link(*node);
      if (!link || link->path() != *path || !onDashboardHost(*link)) continue;
    }
    if (found != nullptr) throw BridgeError::ambiguous;
    found = node;
  }
  return found != nullptr && found->enabled() ? found : nullptr;
}

bool hasChildNamed(const Node& node, std::string_view name) {
  for (const auto& child : node.children()) {
    if (child->normalizedName() == name) return true;
  }
  return false;
}

bool pageControlTest(const Node& node) {
  std::string_view role = node.role();
  std::string_view name = node.normalizedName();
  return node.isControl() &&
         (role == kButtonRole || role == kLinkRole || role == kRadioButtonRole) &&
         (name == "next" || name == "next page" || name == "previous" || name == "previous page");
}

bool nextControl(const Node& node) {
  std::string_view name = node.normalizedName();
  return node.isControl() && (name == "next" || name == "next page");
}

std::vector<const Node*> findLandmarks(const Snapshot& snapshot, PageReads& reads) {
  std::vector<const Node*> landmarks;
  for (const Node* node : snapshot.allNodes()) {
    if (reads.subrole(*node) == kNavigationLandmarkSubrole) landmarks.push_back(node);
  }
  return landmarks;
}

std::vector<const Node*> findTabGroups(const Snapshot& snapshot) {
  std::vector<const Node*> tabGroups;
  for (const Node* node : snapshot.allNodes()) {
    if (node->role() == kTabGroupRole && hasChildNamed(*node, "websites") &&
        hasChildNamed(*node, "collaborations")) {
      tabGroups.push_back(node);
    }
  }
  if (tabGroups.size() > 1) throw BridgeError::ambiguous;
  return tabGroups;
}

std::vector<const Node*> findPaginations(const std::vector<const Node*>& landmarks) {
  std::vector<const Node*> paginations;
  for (const Node* node : landmarks) {
    std::string_view name = node->normalizedName();
    if (name == "pagination" || name == "website pagination") paginations.push_back(node);
  }
  if (paginations.size() > 1) throw BridgeError::ambiguous;
  return paginations;
}

// The enabled next-page control of the pagination, or none; throws for a pagination that
// holds anything but page controls, or no one next-page control.
const Node* findNextPageControl(const Snapshot& snapshot,
                                const std::vector<const Node*>& paginations) {
  if (paginations.empty()) return nullptr;
  for (const Node* node : snapshot.all(*paginations.front())) {
    if (node->isInteractive() && !pageControlTest(*node)) throw BridgeError::layout;
  }
  std::vector<const Node*> candidates = innermost(snapshot, paginations, nextControl);
  if (candidates.size() > 1) throw BridgeError::ambiguous;
  if (candidates.empty()) throw BridgeError::layout;
  return candidates.front()->enabled() ? candidates.front() : nullptr;
}

// A control's link, when it has one, must lead to `path` on the dashboard host with no
// fragment, and with no query unless the control is the next-page control.
void checkLink(PageReads& reads, const NavigationControls& controls, const Node* target,
               std::string_view path) {
  if (target == nullptr) return;
  const std::optional<Url>& link = reads.link(*target);
  if (!link) return;
  if (!onDashboardHost(*link) || link->path() != path || link->fragment()) {
    throw BridgeError::action;
  }
  if (link->query() && target != controls.nextPageControl) throw BridgeError::action;
}

}  // namespace

NavigationControls findNavigationControls(const ShownPage& page, PageReads& reads) {
  const Snapshot& snapshot = page.snapshot;
  NavigationControls controls;
  controls.landmarks = findLandmarks(snapshot, reads);
  controls.websitesControl =
      control(snapshot, reads, "Websites", websitesListPath, disjointSubtrees(controls.landmarks));
  controls.tabGroups = findTabGroups(snapshot);
  controls.collaborationsControl =
      control(snapshot, reads, "Collaborations", std::nullopt, controls.tabGroups);
  controls.paginations = findPaginations(controls.landmarks);
  controls.nextPageControl = findNextPageControl(snapshot, controls.paginations);

  checkLink(reads, controls, controls.websitesControl, websitesListPath);
  checkLink(reads, controls, controls.collaborationsControl, collaborationsListPath);
  checkLink(reads, controls, controls.nextPageControl, page.url.path());
  return controls;
}

}  // namespace dashbridge
