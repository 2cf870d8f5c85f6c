#ifndef DASHBRIDGE_OBSERVE_WEBSITE_LIST_H_
#define DASHBRIDGE_OBSERVE_WEBSITE_LIST_H_

#include "observe/observation.h"
#include "snapshot/node.h"

namespace dashbridge {

// The website list of the report, all or nothing: every entry of the list is understood
// and its domain collected, or the page is refused with layout.

/// The list body check: the table check for a body of role "AXTable", which adds each
/// data row's domain to `domains` and the row to `rows`; otherwise the card check, which
/// requires the body's children to be exactly the website cards of the page.
/// Throws layout.
void checkListBody(Observation& observation, const Node& listBody);

/// The entry checks: one domain per entry, and every domain heading and "site tools"
/// control of the page inside exactly one entry. Throws layout.
void checkEntries(Observation& observation);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_WEBSITE_LIST_H_
