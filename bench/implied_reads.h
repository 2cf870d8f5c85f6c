#ifndef DASHBRIDGE_BENCH_IMPLIED_READS_H_
#define DASHBRIDGE_BENCH_IMPLIED_READS_H_

#include <map>
#include <string>
#include <utility>

#include "dashboard_page.h"

namespace dashbridge {

/// How often each attribute of each element is read, by element id and attribute name.
using ReadCounts = std::map<std::pair<SimulatedDesktop::ElementId, std::string>, int>;

/// The attribute reads that "observe" must make on `page` by the bridge's rules, worked
/// out from the stored world without running the bridge: the window search, the
/// snapshot with its table rule, one "AXSubrole" per node, the busy states of the web
/// area and of every node up to the first loading sign, and the links of the web area
/// and of the controls whose links are checked.
ReadCounts impliedReads(const DashboardPage& page);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BENCH_IMPLIED_READS_H_
