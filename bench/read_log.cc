#include "read_log.h"

#include <charconv>
#include <stdexcept>

namespace dashbridge {
namespace {

SimulatedDesktop::ElementId loggedId(const std::string& name) {
  SimulatedDesktop::ElementId id = -1;
  const char* end = name.data() + name.size();
  if (name.size() < 2 || name[0] != '#' || std::from_chars(name.data() + 1, end, id).ptr != end) {
    throw std::logic_error("the call log names an element " + name);
  }
  return id;
}

}  // namespace

ReadSequence loggedReads(const SimulatedDesktop& desktop) {
  ReadSequence reads;
  for (const SimulatedDesktop::Call& call : desktop.calls()) {
    if (call.operation != "copy") continue;
    reads.elements.push_back(desktop.handle(loggedId(call.element)));
    // The bridge asks only for attributes, so each logged name is one.
    reads.attributes.push_back(*attributeNamed(call.argument));
  }
  return reads;
}

ReadCounts countedReads(const SimulatedDesktop& desktop) {
  ReadCounts counts;
  for (const SimulatedDesktop::Call& call : desktop.calls()) {
    if (call.operation == "copy") ++counts[{loggedId(call.element), call.argument}];
  }
  return counts;
}

}  // namespace dashbridge
