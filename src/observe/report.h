#ifndef DASHBRIDGE_OBSERVE_REPORT_H_
#define DASHBRIDGE_OBSERVE_REPORT_H_

#include <string>
#include <vector>

#include "base/result_dictionary.h"
#include "observe/navigation_controls.h"
#include "observe/observation.h"
#include "observe/page_reads.h"
#include "observe/page_state.h"

namespace dashbridge {

/// The report of "observe": signedIn, inList, loading, view, domains (sorted) and
/// actions. A signed-in, settled page whose structure the bridge does not understand is
/// refused with layout, never reported in part.
ResultDictionary report(const ShownPage& page, const NavigationControls& controls,
                        const PageState& state, PageReads& reads,
                        const std::vector<std::string>& actions);

}  // namespace dashbridge

#endif  // DASHBRIDGE_OBSERVE_REPORT_H_
