#ifndef DASHBRIDGE_TESTS_SUPPORT_PRE_ORDER_DESKTOP_H_
#define DASHBRIDGE_TESTS_SUPPORT_PRE_ORDER_DESKTOP_H_

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "platform/simulated/simulated_desktop.h"

namespace dashbridge {

/// The simulated desktop, listing the descendants of the top elements it is given as the
/// tree is stored, or as `alter` changes the list, and giving each element's
/// "AXChildCount" once countChildren has set them. Neither the lists nor the children
/// they come from are logged reads.
struct PreOrderDesktop : SimulatedDesktop {
  using Id = ElementId;

  std::vector<Id> childrenOf(Id id) const {
    auto stored = element(id).attributes.find("AXChildren");
    if (stored == element(id).attributes.end()) return {};
    const auto* list = std::get_if<ElementList>(&stored->second.value);
    return list != nullptr ? list->ids : std::vector<Id>{};
  }

  /// The descendants of `id` in pre-order, at most `bound` of them (a shared element is
  /// listed wherever it is reached; a cycle runs to the bound).
  void listDescendants(Id id, std::vector<Id>& list, size_t bound) const {
    std::vector<std::pair<std::vector<Id>, size_t>> path = {{childrenOf(id), 0}};
    while (!path.empty() && list.size() < bound) {
      auto& [children, next] = path.back();
      if (next == children.size()) {
        path.pop_back();
        continue;
      }
      Id child = children[next++];
      list.push_back(child);
      path.emplace_back(childrenOf(child), 0);
    }
  }

  std::vector<std::optional<std::vector<Element>>> descendantsInPreOrder(
      std::span<const Element> elements) override {
    std::vector<std::optional<std::vector<Element>>> lists;
    for (const Element& top : elements) {
      std::vector<Id> ids;
      listDescendants(*idOf(top), ids, bound);
      if (alter) alter(ids);
      if (ids.size() >= bound) {
        lists.emplace_back();
        continue;
      }
      std::vector<Element> handles;
      for (Id id : ids) handles.push_back(handle(id));
      lists.emplace_back(std::move(handles));
    }
    return lists;
  }

  /// Sets "AXChildCount" of every element from its children.
  void countChildren() {
    for (Id id = 0; id < elementCount(); ++id) {
      set(id, "AXChildCount", static_cast<double>(childrenOf(id).size()));
    }
  }

  /// The longest list given, as the Linux binding's; a list that reaches it is none.
  size_t bound = 24000;
  std::function<void(std::vector<Id>&)> alter;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_SUPPORT_PRE_ORDER_DESKTOP_H_
