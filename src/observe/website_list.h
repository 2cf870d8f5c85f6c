#ifndef DASHBRIDGE_OBSERVE_WEBSITE_LIST_H_
#define DASHBRIDGE_OBSERVE_WEBSITE_LIST_H_

#include <optional>

#include "observe/page_state.h"
#include "snapshot/node.h"
#include "snapshot/snapshot.h"

namespace dashbridge {

// The website list of the report, all or nothing: every entry of the list is understood
// and its domain collected, or the page is refused with layout.

/// The list body check. A body of the table role gets the table check, which gives the
/// domain and row of each data row; any other body the card check, which requires its
/// children to be exactly the page's website cards, and gives none (the entries are the
/// cards). Both refuse a body without an entry, so a populated list has a domain. Throws
/// layout.
std::optional<WebsiteEntries> checkListBody(const Snapshot& snapshot, const PageState& state,
                                            const Node& listBody);

/// The entry checks on the list's `entries`: one domain per entry, and every domain
/// heading and "site tools" control of the page inside exactly one entry. Throws layout.
void checkEntries(const Snapshot& snapshot, const PageState& state, const WebsiteEntries& entries);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_WEBSITE_LIST_H_
