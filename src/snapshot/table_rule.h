#ifndef DASHBRIDGE_SNAPSHOT_TABLE_RULE_H_
#define DASHBRIDGE_SNAPSHOT_TABLE_RULE_H_

#include <cstddef>
#include <vector>

#include "platform/platform.h"
#include "snapshot/tree_level.h"
#include "snapshot/tree_reading.h"

namespace dashbridge {

/// The tree reading's rule for tables, level by level: every child of a table is a row, a
/// column or a group, and every column or group holds cells of the table's rows and only
/// those. Then only the rows are kept, so each cell is in the snapshot once, under its
/// row; a table of another shape keeps none of its children and is to be refused.
class TableRule {
 public:
  explicit TableRule(AccessibilityServices& services) : services_(services) {}

  /// Once the level's roles are read: drops every child of a table that has a child of
  /// another role than row, column or group. `kept` holds the levels above.
  void checkChildRoles(std::vector<Candidate>& level, const std::vector<ReadElement>& kept);
  /// Once the level's children are read: drops the columns and groups of each table,
  /// and every child of one whose columns or groups hold anything but its rows' cells.
  void checkColumns(std::vector<Candidate>& level, const std::vector<ReadElement>& kept);
  /// True once a table of unexpected shape has been met.
  bool metBadTable() const { return badTable_; }

  /// The level's candidates that are surely nodes: all but a table's children, whose
  /// roles are not yet read and which may be columns or groups, counted for no node.
  static size_t nodesBesideTables(const std::vector<Candidate>& level,
                                  const std::vector<ReadElement>& kept);

 private:
  void refuseTable(std::vector<Candidate>& level, size_t begin, size_t end);

  AccessibilityServices& services_;
  bool badTable_ = false;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_TABLE_RULE_H_
