#ifndef DASHBRIDGE_OBSERVE_PAGE_STATE_H_
#define DASHBRIDGE_OBSERVE_PAGE_STATE_H_

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/view.h"
#include "observe/navigation_controls.h"
#include "observe/observation.h"
#include "platform/platform.h"
#include "snapshot/node.h"
#include "snapshot/snapshot.h"

namespace dashbridge {

/// True when `text` is a lowercase domain name: at most 253 UTF-8 bytes, and the whole
/// text is dot-terminated labels of a-z, digits and inner hyphens, then 2 to 63 letters.
bool isDomainName(std::string_view text);

/// The domain-heading test: `node` is a heading whose lowercased name is a domain name.
bool domainHeading(const Node& node);

/// A heading whose normalized name is `name`.
bool isHeadingNamed(const Node& node, std::string_view name);

/// The "site tools" test: a control whose normalized name is "site tools".
bool isSiteTools(const Node& node);

/// Website entries found so far: the domains and the nodes of the entries that give them.
struct WebsiteEntries {
  std::set<std::string> domains;
  std::vector<const Node*> rows;
};

/// What the page shows, as the report and the actions need it.
struct PageState {
  bool inList = false;
  bool signedIn = false;
  View view = View::unknown;
  /// The domain headings and the "site tools" controls of the page, each test made once.
  SubtreeCounts domainHeadings;
  SubtreeCounts siteTools;
  /// The website cards: the labelled groups a domain heading names.
  WebsiteEntries cards;
  bool loading = false;
};

/// The second half of the pass, once the navigation controls are found and checked.
/// Reads the browser only for busy states. Never throws a rule of its own.
PageState derivePageState(const ShownPage& page, const NavigationControls& controls,
                          AccessibilityServices& services);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_PAGE_STATE_H_
