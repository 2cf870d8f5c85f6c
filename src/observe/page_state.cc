#include "observe/page_state.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/readers.h"
#include "platform/roles.h"
#include "platform/text.h"

namespace dashbridge {
namespace {

constexpr size_t kMaxDomainBytes = 253;
constexpr size_t kMaxLabelBytes = 63;

// The lowercased name of a domain heading; none for any other node.
std::optional<std::string> domainHeadingName(const Node& node) {
  if (node.role() != kHeadingRole) return std::nullopt;
  std::string name = lowercase(node.name());
  if (!isDomainName(name)) return std::nullopt;
  return name;
}

bool busy(AccessibilityServices& services, const Element& element) {
  return boolean(services, element, Attribute::elementBusy) == true;
}

bool loadingSign(AccessibilityServices& services, const Node& node) {
  if (node.role() == kProgressIndicatorRole) return true;
  // Of every node, entry fields and nested web areas included: busy is a state, and
  // reading it shows nothing the user typed.
  if (busy(services, node.element())) return true;
  if (node.role() != kGroupRole) return false;
  std::string_view name = node.normalizedName();
  return name == "loading" || name == "loading..." || name == "loading\u2026";
}

bool anyHeadingNamed(const Snapshot& snapshot, std::string_view name) {
  for (const Node* node : snapshot.allNodes()) {
    if (isHeadingNamed(*node, name)) return true;
  }
  return false;
}

View pageView(const ShownPage& page) {
  const std::string& path = page.url.path();
  if (path == collaborationsListPath && anyHeadingNamed(page.snapshot, "collaboration websites")) {
    return View::collaborations;
  }
  if (path == websitesListPath && anyHeadingNamed(page.snapshot, "my websites")) {
    return View::owned;
  }
  return View::unknown;
}

// A labelled group is a website card when its subtree holds exactly one domain heading,
// which is a direct child and names the group, and exactly one "site tools" control.
WebsiteEntries websiteCards(const Snapshot& snapshot, const SubtreeCounts& headings,
                            const SubtreeCounts& siteTools) {
  WebsiteEntries cards;
  for (const Node* group : snapshot.allNodes()) {
    if (group->role() != kGroupRole || group->label().empty()) continue;
    if (headings.within(*group) != 1 || siteTools.within(*group) != 1) continue;
    for (const Node* child : group->children()) {
      std::optional<std::string> domain = domainHeadingName(*child);
      if (!domain) continue;
      if (group->normalizedName() == *domain) {
        cards.domains.insert(std::move(*domain));
        cards.rows.push_back(group);
      }
      break;
    }
  }
  return cards;
}

bool pageLoading(const ShownPage& page, AccessibilityServices& services) {
  if (busy(services, page.webArea)) return true;
  for (const Node* node : page.snapshot.allNodes()) {
    if (loadingSign(services, *node)) return true;
  }
  return false;
}

}  // namespace

bool isDomainName(std::string_view text) {
  if (text.size() > kMaxDomainBytes) return false;
  // The language of the domain pattern "^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+
  // [a-z]{2,63}$", matched over the whole text, label by label. The tests hold this
  // test to that pattern as ICU compiles it.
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

bool isHeadingNamed(const Node& node, std::string_view name) {
  return node.role() == kHeadingRole && node.normalizedName() == name;
}

bool isSiteTools(const Node& node) {
  return node.isControl() && node.normalizedName() == "site tools";
}

PageState derivePageState(const ShownPage& page, const NavigationControls& controls,
                          AccessibilityServices& services) {
  const std::string& path = page.url.path();
  const bool inList = path == websitesListPath || path == collaborationsListPath;
  SubtreeCounts headings(page.snapshot, domainHeading);
  SubtreeCounts siteTools(page.snapshot, isSiteTools);
  WebsiteEntries cards = websiteCards(page.snapshot, headings, siteTools);
  return PageState{.inList = inList,
                   .signedIn = controls.websitesControl != nullptr && inList &&
                               controls.collaborationsControl != nullptr,
                   .view = pageView(page),
                   .domainHeadings = std::move(headings),
                   .siteTools = std::move(siteTools),
                   .cards = std::move(cards),
                   .loading = pageLoading(page, services)};
}

}  // namespace dashbridge
