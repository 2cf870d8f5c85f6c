#include "snapshot/table_rule.h"

#include <string_view>

#include "platform/roles.h"
#include "snapshot/tree_rules.h"

namespace dashbridge {
namespace {

// Calls `check(begin, end)` for each run of the level's candidates that are the children
// of one table.
template <typename Check>
void forEachTable(std::vector<Candidate>& level, const std::vector<ReadElement>& kept,
                  Check check) {
  for (size_t begin = 0; begin < level.size();) {
    size_t end = begin + 1;
    while (end < level.size() && level[end].parent == level[begin].parent) ++end;
    int parent = level[begin].parent;
    if (parent >= 0 && kept[parent].role == kTableRole) check(begin, end);
    begin = end;
  }
}

}  // namespace

void TableRule::refuseTable(std::vector<Candidate>& level, size_t begin, size_t end) {
  badTable_ = true;
  for (size_t i = begin; i < end; ++i) level[i].dropped = true;
}

void TableRule::checkChildRoles(std::vector<Candidate>& level,
                                const std::vector<ReadElement>& kept) {
  forEachTable(level, kept, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      std::string_view role = level[i].role;
      if (!isTablePartRole(role)) {
        refuseTable(level, begin, end);
        return;
      }
    }
  });
}

void TableRule::checkColumns(std::vector<Candidate>& level, const std::vector<ReadElement>& kept) {
  forEachTable(level, kept, [&](size_t begin, size_t end) {
    if (level[begin].dropped) return;
    ElementSet cells(0, ElementHash{&services_}, ElementEqual{&services_});
    bool othersThanRows = false;
    for (size_t i = begin; i < end; ++i) {
      if (level[i].role != kRowRole) {
        othersThanRows = true;
        continue;
      }
      for (const Element& cell : level[i].children) cells.insert(&cell);
    }
    if (!othersThanRows) return;
    for (size_t i = begin; i < end; ++i) {
      if (level[i].role == kRowRole) continue;
      const std::vector<Element>& members = level[i].children;
      bool holdsCellsOnly = !members.empty();
      for (size_t m = 0; holdsCellsOnly && m < members.size(); ++m) {
        holdsCellsOnly = cells.contains(&members[m]);
      }
      if (!holdsCellsOnly) {
        refuseTable(level, begin, end);
        return;
      }
      level[i].dropped = true;
    }
  });
}

size_t TableRule::nodesBesideTables(const std::vector<Candidate>& level,
                                    const std::vector<ReadElement>& kept) {
  size_t nodes = 0;
  for (const Candidate& c : level) {
    if (c.parent < 0 || kept[c.parent].role != kTableRole) ++nodes;
  }
  return nodes;
}

}  // namespace dashbridge
