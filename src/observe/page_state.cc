#include "observe/page_state.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge_error.h"
#include "observe/navigation_controls.h"
#include "platform/readers.h"
#include "platform/text.h"

namespace dashbridge {
namespace {

constexpr size_t kMaxDomainBytes = 253;

// The pattern is constant, so it is compiled once for the whole process.
const icu::RegexPattern& domainPattern() {
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(
            "^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,63}$"),
        0, parseError, status));
    if (U_FAILURE(status)) throw BridgeError::layout;
    return compiled;
  }();
  return *pattern;
}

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
  if (busy(services, node.element())) return true;
  if (node.role() != "AXGroup") return false;
  const std::string& name = node.normalizedName();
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
  std::vector<std::optional<std::string>> headingNames(count);
  std::vector<int> headingsBefore(count + 1, 0);
  std::vector<int> siteToolsBefore(count + 1, 0);
  observation.domainHeadings.assign(count, false);
  for (size_t i = 0; i < count; ++i) {
    const Node& node = *nodes[i];
    headingNames[i] = domainHeadingName(node);
    observation.domainHeadings[i] = headingNames[i].has_value();
    headingsBefore[i + 1] = headingsBefore[i] + (headingNames[i] ? 1 : 0);
    bool siteTools = node.isControl() && node.normalizedName() == "site tools";
    siteToolsBefore[i + 1] = siteToolsBefore[i] + (siteTools ? 1 : 0);
  }
  // The first domain heading at or after each position.
  std::vector<size_t> nextHeading(count + 1, count);
  for (size_t i = count; i-- > 0;) nextHeading[i] = headingNames[i] ? i : nextHeading[i + 1];

  for (const Node* group : nodes) {
    if (group->role() != "AXGroup" || group->label().empty()) continue;
    const int begin = group->preorderIndex();
    const int end = group->subtreeEnd();
    if (headingsBefore[end] - headingsBefore[begin] != 1) continue;
    if (siteToolsBefore[end] - siteToolsBefore[begin] != 1) continue;
    const size_t heading = nextHeading[begin];
    const std::string& domain = *headingNames[heading];
    if (group->normalizedName() != domain) continue;
    // The subtree's one domain heading is the only child that could pass the test.
    bool directChild = false;
    for (const auto& child : group->children()) directChild |= child.get() == nodes[heading];
    if (!directChild) continue;
    observation.domains.insert(domain);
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
  // One matcher for the process, reset to each text: the bridge has one thread, and a
  // new matcher costs more than the match of a short name.
  static const std::unique_ptr<icu::RegexMatcher> matcher = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> made(domainPattern().matcher(status));
    if (U_FAILURE(status)) throw BridgeError::layout;
    return made;
  }();
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  matcher->reset(input);
  // matches() must cover the whole text, so a final line break cannot slip past "$".
  UErrorCode status = U_ZERO_ERROR;
  bool whole = matcher->matches(status);
  static const icu::UnicodeString kNoText;
  matcher->reset(kNoText);  // holds no reference to `input` past this call
  if (U_FAILURE(status)) throw BridgeError::layout;
  return whole;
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
