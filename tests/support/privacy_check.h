#ifndef DASHBRIDGE_TESTS_SUPPORT_PRIVACY_CHECK_H_
#define DASHBRIDGE_TESTS_SUPPORT_PRIVACY_CHECK_H_

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/roles.h"
#include "platform/simulated/simulated_desktop.h"
#include "platform/text.h"

// The privacy rule as a check of a simulated desktop's call log: of an entry field or a
// web area nested in the page the bridge reads only what shows none of its contents, and
// nothing inside either.

namespace dashbridge {

namespace privacy_check_detail {

using ElementId = SimulatedDesktop::ElementId;

// What may be read of an entry field or a nested web area: its states, nothing that shows
// what it holds or contains.
inline bool isAllowedRead(std::string_view attribute, bool entryField) {
  return attribute == "AXRole" || attribute == "AXEnabled" || attribute == "AXSelected" ||
         attribute == "AXElementBusy" ||
         (entryField && attribute == "AXServesAsTitleForUIElements");
}

// The role a successful "AXRole" read gives, trimmed as the text reader trims it; "" when
// the read fails, so an element whose role cannot be read is not known as an entry field.
inline std::string roleOf(const SimulatedDesktop::SimulatedElement& element) {
  auto found = element.attributes.find("AXRole");
  if (found == element.attributes.end() || found->second.result != 0) return "";
  const auto* role = std::get_if<std::string>(&found->second.value);
  return role ? std::string(trimReaderWhiteSpace(*role)) : "";
}

// Appends the ids of a successfully read "AXChildren" list.
inline void appendChildren(const SimulatedDesktop::Attributes& attributes,
                           std::vector<ElementId>& children) {
  auto found = attributes.find("AXChildren");
  if (found == attributes.end() || found->second.result != 0) return;
  if (const auto* list = std::get_if<SimulatedDesktop::ElementList>(&found->second.value)) {
    children.insert(children.end(), list->ids.begin(), list->ids.end());
  }
}

// Appends the ids of every element value among `attributes` (a focused window, say).
inline void appendElementValues(const SimulatedDesktop::Attributes& attributes,
                                std::vector<ElementId>& targets) {
  for (const auto& [name, attribute] : attributes) {
    if (const auto* ref = std::get_if<SimulatedDesktop::ElementRef>(&attribute.value)) {
      targets.push_back(ref->id);
    }
  }
}

}  // namespace privacy_check_detail

/// The reads in `desktop`'s call log that break the privacy rule, one line each: a read of
/// an entry field ("AXTextField", "AXTextArea", "AXSecureTextField") or of a web area
/// inside a page of any attribute but "AXRole", "AXEnabled", "AXSelected" and
/// "AXElementBusy" (and, of an entry field, "AXServesAsTitleForUIElements": the elements it
/// labels, no text), and any
/// read of an element that can be reached only through one of those. Reachable means from
/// an application's root or an element value such as a focused window, along children
/// lists, a web area's children on every page included.
inline std::vector<std::string> privacyViolations(const SimulatedDesktop& desktop) {
  using namespace privacy_check_detail;
  int count = desktop.elementCount();
  std::vector<std::vector<ElementId>> children(count);
  std::vector<bool> isChild(count, false);
  std::vector<ElementId> roots;
  for (ElementId id = 0; id < count; ++id) {
    const SimulatedDesktop::SimulatedElement& element = desktop.element(id);
    appendChildren(element.attributes, children[id]);
    appendElementValues(element.attributes, roots);
    if (element.showsPage) {
      for (const auto& [name, page] : desktop.pages) {
        appendChildren(page.attributes, children[id]);
        appendElementValues(page.attributes, roots);
      }
    }
    for (ElementId child : children[id]) {
      if (child >= 0 && child < count) isChild[child] = true;
    }
  }
  for (ElementId id = 0; id < count; ++id) {
    if (!isChild[id]) roots.push_back(id);
  }

  // Walk every element the bridge may read, in two states: in the window, where the
  // first web area leads into the page, and in the page, where a web area is sealed.
  std::vector<std::array<bool, 2>> visited(count, {false, false});
  std::vector<bool> reachable(count, false);
  std::vector<bool> sealed(count, false);
  std::vector<bool> openWebArea(count, false);
  std::vector<std::pair<ElementId, bool>> pending;
  for (ElementId root : roots) pending.emplace_back(root, false);
  while (!pending.empty()) {
    auto [id, inPage] = pending.back();
    pending.pop_back();
    if (id < 0 || id >= count || visited[id][inPage]) continue;
    visited[id][inPage] = true;
    reachable[id] = true;
    std::string role = roleOf(desktop.element(id));
    bool intoPage = inPage;
    if (isTextEntryRole(role) || (role == "AXWebArea" && inPage)) {
      sealed[id] = true;
      continue;
    }
    if (role == "AXWebArea") {
      openWebArea[id] = true;
      intoPage = true;
    }
    for (ElementId child : children[id]) pending.emplace_back(child, intoPage);
  }

  std::map<std::string, ElementId, std::less<>> byName;
  for (ElementId id = 0; id < count; ++id) byName.emplace(desktop.element(id).name, id);
  std::vector<std::string> violations;
  for (const SimulatedDesktop::Call& call : desktop.calls()) {
    if (call.operation != "copy") continue;
    auto found = byName.find(call.element);
    if (found == byName.end()) continue;
    ElementId id = found->second;
    std::string what = "copy " + call.element + " " + call.argument;
    if (!reachable[id]) {
      violations.push_back(what + ": reachable only through an entry field or a nested web area");
      continue;
    }
    std::string role = roleOf(desktop.element(id));
    if (sealed[id] && (isTextEntryRole(role) || !openWebArea[id]) &&
        !isAllowedRead(call.argument, isTextEntryRole(role))) {
      violations.push_back(what +
                           ": more than the role and the enabled, selected and busy states of an "
                           "entry field or a nested web area");
    }
  }
  return violations;
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_SUPPORT_PRIVACY_CHECK_H_
