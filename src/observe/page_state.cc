#include "observe/page_state.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "observe/navigation_controls.h"
#include "platform/readers.h"
#include "platform/text.h"

namespace dashbridge {
namespace {

constexpr size_t kMaxDomainBytes = 253;
constexpr size_t kMaxLabelBytes = 63;

// The lowercased name of a domain heading; none for any other node.
std::optional<std::string> domainHeadingName(const Node& node) {
  if (node.role() != "AXHeading") return std::nullopt;
  std::string name = lowercase(node.name());
  if (!isDomainName(name)) return std::nullopt;
  return name;
}

bool busy(AccessibilityServices& services, const Element& element) {
  return boolean(services, element, "AXElementBusy") == true;
}

bool loadingSign(AccessibilityServices& services, const Node& node) {
  if (node.role() == "AXProgressIndicator") return true;
  // Nothing beyond role, enabled and selected is read of an entry field or web area.
  if (!node.isEntryFieldOrWebArea() && busy(services, node.element())) return true;
  if (node.role() != "AXGroup") return false;
  std::string_view name = node.normalizedName();
  return name == "loading" || name == "loading..." || name == "loading\u2026";
}

bool headingNamed(const Snapshot& snapshot, std::string_view name) {
  for (const Node* node : snapshot.allNodes()) {
    if (node->role() == "AXHeading" && node->normalizedName() == name) return true;
  }
  return false;
}

std::string pageView(const Observation& observation) {
  const std::string& path = observation.pageURL.path();
  if (path == collaborationsListPath &&
      headingNamed(observation.snapshot, "collaboration websites")) {
    return "collaborations";
  }
  if (path == websitesListPath && headingNamed(observation.snapshot, "my websites")) {
    return "owned";
  }
  return "unknown";
}

// A labelled group is a website card when its subtree holds exactly one domain heading,
// which is a direct child and names the group, and exactly one "site tools" control.
// Groups nest, so the counts per subtree come from prefix sums over the pre-order
// rather than from a scan of every group's subtree.
void collectWebsiteCards(Observation& observation) {
  const std::vector<const Node*>& nodes = observation.snapshot.allNodes();
  const size_t count = nodes.size();
  // The domain headings in pre-order, with their names; headingsBefore[i] of them come
  // before position i, so the first at or after a group's position is headings[i].
  std::vector<const Node*> headings;
  std::vector<std::string> headingNames;
  std::vector<int> headingsBefore(count + 1, 0);
  std::vector<int> siteToolsBefore(count + 1, 0);
  observation.domainHeadings.assign(count, false);
  for (size_t i = 0; i < count; ++i) {
    const Node& node = *nodes[i];
    if (std::optional<std::string> name = domainHeadingName(node)) {
      observation.domainHeadings[i] = true;
      headings.push_back(&node);
      headingNames.push_back(std::move(*name));
    }
    headingsBefore[i + 1] = static_cast<int>(headings.size());
    bool siteTools = node.isControl() && node.normalizedName() == "site tools";
    siteToolsBefore[i + 1] = siteToolsBefore[i] + (siteTools ? 1 : 0);
  }

  for (const Node* group : nodes) {
    if (group->role() != "AXGroup" || group->label().empty()) continue;
    const int begin = group->preorderIndex();
    const int end = group->subtreeEnd();
    if (headingsBefore[end] - headingsBefore[begin] != 1) continue;
    if (siteToolsBefore[end] - siteToolsBefore[begin] != 1) continue;
    const Node* heading = headings[headingsBefore[begin]];
    std::string& domain = headingNames[headingsBefore[begin]];
    if (group->normalizedName() != domain) continue;
    // The subtree's one domain heading is the only child that could pass the test.
    bool directChild = false;
    for (const Node* child : group->children()) directChild |= child == heading;
    if (!directChild) continue;
    // A heading is the direct child of one group only, so its name is needed no more.
    observation.domains.insert(std::move(domain));
    observation.rows.push_back(group);
  }
}

bool pageLoading(const Observation& observation, AccessibilityServices& services) {
  if (busy(services, observation.webArea)) return true;
  for (const Node* node : observation.snapshot.allNodes()) {
    if (loadingSign(services, *node)) return true;
  }
  return false;
}

}  // namespace

bool isDomainName(std::string_view text) {
  if (text.size() > kMaxDomainBytes) return false;
  // The language of the domain pattern "^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+
  // [a-z]{2,63}$", matched over the whole text, tested in one pass: ICU's backtracking
  // matcher spent some five thousand instructions on each heading, a tenth of a whole
  // observation. The tests hold this test to that compiled pattern.
  const size_t lastDot = text.rfind('.');
  if (lastDot == std::string_view::npos) return false;
  const std::string_view last = text.substr(lastDot + 1);
  if (last.size() < 2 || last.size() > kMaxLabelBytes) return false;
  for (char c : last) {
    if (c < 'a' || c > 'z') return false;
  }
  // Every label before the last: 1 to 63 characters of a to z, digits and hyphens, with
  // no hyphen at either end.
  size_t start = 0;
  while (start <= lastDot) {
    const size_t dot = text.find('.', start);
    const std::string_view label = text.substr(start, dot - start);
    if (label.empty() || label.size() > kMaxLabelBytes || label.front() == '-' ||
        label.back() == '-') {
      return false;
    }
    for (char c : label) {
      if ((c < 'a' || c > 'z') && (c < '0' || c > '9') && c != '-') return false;
    }
    start = dot + 1;
  }
  return true;
}

bool domainHeading(const Node& node) { return domainHeadingName(node).has_value(); }

void derivePageState(Observation& observation, AccessibilityServices& services) {
  const std::string& path = observation.pageURL.path();
  observation.inList = path == websitesListPath || path == collaborationsListPath;
  observation.signedIn = observation.websitesControl != nullptr && observation.inList &&
                         observation.collaborationsControl != nullptr;
  observation.view = pageView(observation);
  collectWebsiteCards(observation);
  observation.loading = pageLoading(observation, services);
}

}  // namespace dashbridge
