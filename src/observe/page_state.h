#ifndef DASHBRIDGE_OBSERVE_PAGE_STATE_H_
#define DASHBRIDGE_OBSERVE_PAGE_STATE_H_

#include <string_view>

#include "observe/observation.h"
#include "platform/platform.h"
#include "snapshot/node.h"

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

/// The second half of the pass, once the navigation controls are found and checked: sets
/// `inList`, `signedIn`, `view`, the website cards (`domains`, `rows`) and `loading`.
/// Reads the browser only for busy states. Never throws a rule of its own.
void derivePageState(Observation& observation, AccessibilityServices& services);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_PAGE_STATE_H_
