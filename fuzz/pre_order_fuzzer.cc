// Any small element tree, with shared elements, cycles, entry fields, web areas and
// tables, read into a snapshot once without a list of descendants and once with the tree's
// pre-order list as the input alters it (elements left out, swapped, added, repeated, the
// list cut short) and child counts that may fail: both readings give the same snapshot, or
// the same refusal.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/bridge_error.h"
#include "fuzz_check.h"
#include "snapshot/node.h"
#include "snapshot/snapshot.h"
#include "support/pre_order_desktop.h"

using namespace dashbridge;

namespace {

using Id = SimulatedDesktop::ElementId;

constexpr int kMaxElements = 40;
constexpr int kMaxChildren = 5;

constexpr const char* kRoles[] = {
    "AXGroup",   "AXGroup", "AXStaticText", "AXButton", "AXLink", "AXHeading", "AXTextField",
    "AXWebArea", "AXTable", "AXRow",        "AXColumn", "AXCell", "AXList",
};

// The snapshot as text, or the refusal.
std::string reading(PreOrderDesktop& desktop, const std::vector<Element>& tops) {
  try {
    Snapshot snapshot(desktop, tops);
    std::string out;
    for (const Node* node : snapshot.allNodes()) {
      out += std::string(node->role()) + " '" + std::string(node->label()) + "' " +
             std::to_string(node->children().size()) + (node->enabled() ? "\n" : " disabled\n");
    }
    return out;
  } catch (BridgeError error) {
    return "refused " + std::to_string(static_cast<int>(error));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  PreOrderDesktop desktop;
  // Past the reading's 6000 nodes a list serves no reading, and a shorter bound keeps the
  // inputs with cycles fast.
  desktop.bound = 7000;
  int count = in.ConsumeIntegralInRange<int>(1, kMaxElements);
  for (int i = 0; i < count; ++i) {
    Id id = desktop.addElement();
    desktop.set(id, "AXRole", std::string(in.PickValueInArray(kRoles)));
    if (in.ConsumeBool()) desktop.set(id, "AXTitle", in.ConsumeRandomLengthString(8));
    if (in.ConsumeBool()) desktop.set(id, "AXEnabled", false);
  }
  for (Id id = 0; id < count; ++id) {
    int children = in.ConsumeIntegralInRange<int>(0, kMaxChildren);
    std::vector<Id> ids;
    for (int k = 0; k < children; ++k) {
      // Mostly later elements, making a tree; now and then any, making shared elements and
      // cycles.
      Id child = in.ConsumeIntegralInRange<int>(0, 7) == 0
                     ? in.ConsumeIntegralInRange<Id>(0, count - 1)
                     : in.ConsumeIntegralInRange<Id>(std::min(id + 1, count - 1), count - 1);
      ids.push_back(child);
    }
    if (!ids.empty()) desktop.setChildren(id, ids);
  }
  desktop.countChildren();
  for (Id id = 0; id < count; ++id) {
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) desktop.fail(id, "AXChildCount");
  }
  std::vector<Element> tops = {desktop.handle(0)};
  if (count > 1 && in.ConsumeBool()) tops.push_back(desktop.handle(1));

  struct Change {
    int kind;
    size_t at;
    size_t other;
    Id id;
  };
  std::vector<Change> changes;
  int changeCount = in.ConsumeIntegralInRange<int>(0, 3);
  for (int i = 0; i < changeCount; ++i) {
    changes.push_back(Change{in.ConsumeIntegralInRange<int>(0, 4), in.ConsumeIntegral<size_t>(),
                             in.ConsumeIntegral<size_t>(),
                             in.ConsumeIntegralInRange<Id>(0, count - 1)});
  }
  desktop.alter = [&changes](std::vector<Id>& ids) {
    for (const Change& change : changes) {
      if (ids.empty()) return;
      size_t at = change.at % ids.size();
      switch (change.kind) {
        case 0:
          ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 1:
          std::swap(ids[at], ids[change.other % ids.size()]);
          break;
        case 2:
          ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), change.id);
          break;
        case 3:
          ids.resize(at);
          break;
        default:
          ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), ids[at]);
          break;
      }
    }
  };

  std::string withList = reading(desktop, tops);
  desktop.bound = 0;  // every list reaches it, and none is given
  std::string without = reading(desktop, tops);
  FUZZ_CHECK(withList == without, "with the list:\n" + withList + "without:\n" + without);
  return 0;
}
