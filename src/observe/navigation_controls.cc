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
    bool wrapsMatch = i + 1 < matching.size() &&
                      matching[i + 1]->preorderIndex() < matching[i]->subtreeEnd();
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
const Node* control(Observation& observation, std::string_view displayName,
                    std::optional<std::string_view> path, const Subtrees& within) {
  const std::string name = lowercase(displayName);
  const Node* found = nullptr;
  auto named = [&name](const Node& n) { return n.isControl() && n.normalizedName() == name; };
  for (const Node* node : innermost(observation.snapshot, within, named)) {
    if (path) {
      const std::optional<Url>& link = observation.reads.link(*node);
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
         (role == kButtonRole || role == kLinkRole || role == kRadioButtonRole ||
          role == kTabButtonRole) &&
         (name == "next" || name == "next page" || name == "previous" ||
          name == "previous page");
}

bool nextControl(const Node& node) {
  std::string_view name = node.normalizedName();
  return node.isControl() && (name == "next" || name == "next page");
}

void findLandmarks(Observation& observation) {
  for (const Node* node : observation.snapshot.allNodes()) {
    if (observation.reads.subrole(*node) == kNavigationLandmarkSubrole) {
      observation.landmarks.push_back(node);
    }
  }
}

void findTabGroups(Observation& observation) {
  for (const Node* node : observation.snapshot.allNodes()) {
    if (node->role() == kTabGroupRole && hasChildNamed(*node, "websites") &&
        hasChildNamed(*node, "collaborations")) {
      observation.tabGroups.push_back(node);
    }
  }
  if (observation.tabGroups.size() > 1) throw BridgeError::ambiguous;
}

void findPagination(Observation& observation) {
  for (const Node* node : observation.landmarks) {
    std::string_view name = node->normalizedName();
    if (name == "pagination" || name == "website pagination") {
      observation.paginations.push_back(node);
    }
  }
  if (observation.paginations.size() > 1) throw BridgeError::ambiguous;
  if (observation.paginations.empty()) return;

  const Node& pagination = *observation.paginations.front();
  for (const Node* node : observation.snapshot.all(pagination)) {
    if (node->isInteractive() && !pageControlTest(*node)) throw BridgeError::layout;
  }
  std::vector<const Node*> candidates =
      innermost(observation.snapshot, observation.paginations, nextControl);
  if (candidates.size() > 1) throw BridgeError::ambiguous;
  if (candidates.empty()) throw BridgeError::layout;
  if (candidates.front()->enabled()) observation.nextPageControl = candidates.front();
}

// A control's link, when it has one, must lead to `path` on the dashboard host with no
// fragment, and with no query unless the control is the next-page control.
void checkLink(Observation& observation, const Node* target, std::string_view path) {
  if (target == nullptr) return;
  const std::optional<Url>& link = observation.reads.link(*target);
  if (!link) return;
  if (!onDashboardHost(*link) || link->path() != path || link->fragment()) {
    throw BridgeError::action;
  }
  if (link->query() && target != observation.nextPageControl) throw BridgeError::action;
}

}  // namespace

void findNavigationControls(Observation& observation) {
  findLandmarks(observation);
  observation.websitesControl = control(observation, "Websites", websitesListPath,
                                        disjointSubtrees(observation.landmarks));
  findTabGroups(observation);
  observation.collaborationsControl =
      control(observation, "Collaborations", std::nullopt, observation.tabGroups);
  findPagination(observation);

  checkLink(observation, observation.websitesControl, websitesListPath);
  checkLink(observation, observation.collaborationsControl, collaborationsListPath);
  checkLink(observation, observation.nextPageControl, observation.pageURL.path());
}

}  // namespace dashbridge
