#include "observe/website_list.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bridge_error.h"
#include "observe/page_state.h"
#include "platform/roles.h"

namespace dashbridge {

namespace {

/// The normalized names of the static texts of a subtree, in pre-order, empty ones left
/// out, joined with single spaces.
std::string cellText(const Snapshot& snapshot, const Node& cell) {
  std::string text;
  for (const Node* node : snapshot.all(cell)) {
    if (node->role() != kStaticTextRole || node->normalizedName().empty()) continue;
    if (!text.empty()) text += ' ';
    text += node->normalizedName();
  }
  return text;
}

void cardCheck(const Snapshot& snapshot, const WebsiteEntries& cards, const Node& listBody) {
  const auto& children = listBody.children();
  if (children.empty() || children.size() != cards.rows.size()) throw BridgeError::layout;
  NodeSet cardSet(snapshot);
  for (const Node* row : cards.rows) cardSet.insert(*row);
  for (const auto& child : children) {
    if (!cardSet.contains(*child)) throw BridgeError::layout;
  }
}

/// The interactive nodes a data row may hold besides its "site tools" control.
bool allowedInRow(const Node& node) {
  std::string_view name = node.normalizedName();
  if (name == "external link" || name == "site tools" || name == "settings") return true;
  return node.role() == kLinkRole && name.starts_with("data center:");
}

/// The domain of one data row of the website table; throws layout when the row is not
/// one.
std::string tableRowDomain(const Snapshot& snapshot, const Node& row) {
  if (row.role() != kRowRole) throw BridgeError::layout;
  const auto& cells = row.children();
  if (cells.size() != 3) throw BridgeError::layout;
  for (const auto& cell : cells) {
    if (cell->role() != kCellRole) throw BridgeError::layout;
  }

  const Node* domainText = nullptr;
  for (const Node* node : snapshot.all(*cells[0])) {
    if (node->role() != kStaticTextRole || node->normalizedName().empty()) continue;
    if (domainText) throw BridgeError::layout;
    domainText = node;
  }
  if (!domainText) throw BridgeError::layout;
  std::string_view domain = domainText->normalizedName();
  if (!isDomainName(domain)) throw BridgeError::layout;

  int siteTools = 0;
  for (const Node* node : snapshot.all(*cells[2])) {
    if (isSiteTools(*node)) ++siteTools;
  }
  if (siteTools != 1) throw BridgeError::layout;

  for (const Node* node : snapshot.all(row)) {
    if (node->isInteractive() && !allowedInRow(*node)) throw BridgeError::layout;
  }
  return std::string(domain);
}

WebsiteEntries tableCheck(const Snapshot& snapshot, const WebsiteEntries& cards,
                          const Node& table) {
  if (!cards.rows.empty()) throw BridgeError::layout;
  const auto& children = table.children();
  if (children.size() < 2) throw BridgeError::layout;

  static constexpr std::array<std::string_view, 3> kHeader = {"site", "data center", "actions"};
  const auto& header = children[0]->children();
  if (header.size() != kHeader.size()) throw BridgeError::layout;
  for (size_t i = 0; i < kHeader.size(); ++i) {
    if (cellText(snapshot, *header[i]) != kHeader[i]) throw BridgeError::layout;
  }

  WebsiteEntries rows;
  for (size_t i = 1; i < children.size(); ++i) {
    std::string domain = tableRowDomain(snapshot, *children[i]);
    if (!rows.domains.insert(std::move(domain)).second) throw BridgeError::layout;
    rows.rows.push_back(children[i]);
  }
  return rows;
}

}  // namespace

std::optional<WebsiteEntries> checkListBody(const Snapshot& snapshot, const PageState& state,
                                            const Node& listBody) {
  if (listBody.role() == kTableRole) return tableCheck(snapshot, state.cards, listBody);
  cardCheck(snapshot, state.cards, listBody);
  return std::nullopt;
}

void checkEntries(const Snapshot& snapshot, const PageState& state, const WebsiteEntries& entries) {
  if (entries.rows.size() != entries.domains.size()) throw BridgeError::layout;

  std::vector<int> entriesHolding = SubtreeCounts::cover(snapshot, entries.rows);
  for (const Node* node : snapshot.allNodes()) {
    bool marker = state.siteTools.counted(*node) || state.domainHeadings.counted(*node);
    if (marker && entriesHolding[node->preorderIndex()] != 1) throw BridgeError::layout;
  }
}

}  // namespace dashbridge
