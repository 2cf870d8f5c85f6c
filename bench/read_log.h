#ifndef DASHBRIDGE_BENCH_READ_LOG_H_
#define DASHBRIDGE_BENCH_READ_LOG_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "implied_reads.h"
#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {

/// Attribute reads in the order they were made: element handles and attribute names,
/// and the calls that made them: one size per call, 0 for a single read, n for a bulk
/// read of the next n.
struct ReadSequence {
  std::vector<Element> elements;
  std::vector<Attribute> attributes;
  std::vector<size_t> calls;
};

/// The desktop's accessibility services, noting the size of each read call (as
/// ReadSequence::calls) on the way through.
class CallSizeRecorder : public AccessibilityServices {
 public:
  explicit CallSizeRecorder(SimulatedDesktop& desktop) : desktop_(desktop) {}

  std::vector<size_t> calls;

  bool isProcessTrusted() override { return desktop_.isProcessTrusted(); }
  void promptForTrust() override { desktop_.promptForTrust(); }
  Element createApplication(int processIdentifier) override {
    return desktop_.createApplication(processIdentifier);
  }
  void setMessagingTimeout(const Element& application, double seconds) override {
    desktop_.setMessagingTimeout(application, seconds);
  }
  AttributeRead copyAttributeValue(const Element& element, Attribute attribute) override {
    calls.push_back(0);
    return desktop_.copyAttributeValue(element, attribute);
  }
  std::vector<AttributeRead> copyAttributeValues(
      std::span<const AttributeRequest> requests) override {
    calls.push_back(requests.size());
    return desktop_.copyAttributeValues(requests);
  }
  int press(const Element& element) override { return desktop_.press(element); }
  bool equal(const Element& a, const Element& b) override { return desktop_.equal(a, b); }
  std::size_t hash(const Element& element) override { return desktop_.hash(element); }

 private:
  SimulatedDesktop& desktop_;
};

/// The attribute reads of the desktop's call log, as new handles of the same elements.
/// The elements must carry the names the desktop gives unnamed ones ("#<id>").
ReadSequence loggedReads(const SimulatedDesktop& desktop);

/// How often the call log reads each attribute of each element.
ReadCounts countedReads(const SimulatedDesktop& desktop);

}  // namespace dashbridge

#endif  // DASHBRIDGE_BENCH_READ_LOG_H_
