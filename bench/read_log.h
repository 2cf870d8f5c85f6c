#ifndef DASHBRIDGE_BENCH_READ_LOG_H_
#define DASHBRIDGE_BENCH_READ_LOG_H_

#include <string>
#include <vector>

#include "implied_reads.h"
#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {

/// Attribute reads in the order they were made: element handles and attribute names.
struct ReadSequence {
  std::vector<Element> elements;
  std::vector<std::string> attributes;
};

/// The attribute reads of the desktop's call log, as new handles of the same elements.
/// The elements must carry the names the desktop gives unnamed ones ("#<id>").
ReadSequence loggedReads(const SimulatedDesktop& desktop);

/// How often the call log reads each attribute of each element.
ReadCounts countedReads(const SimulatedDesktop& desktop);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BENCH_READ_LOG_H_
