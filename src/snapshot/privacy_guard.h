#ifndef DASHBRIDGE_SNAPSHOT_PRIVACY_GUARD_H_
#define DASHBRIDGE_SNAPSHOT_PRIVACY_GUARD_H_

#include <vector>

#include "platform/platform.h"
#include "snapshot/tree_reading.h"

namespace dashbridge {

/// Keeps what the user typed into an entry field out of the snapshot's labels: the
/// browser may compute the name of an element from a field, when the field labels or
/// describes it, or when it is named from its content and holds the field.
class PrivacyGuard {
 public:
  explicit PrivacyGuard(AccessibilityServices& services) : services_(services) {}

  /// Notes whom an entry field labels or describes: its servesAsTitleForUIElements,
  /// which the tree reading asks with the level's children.
  void noteLabelledByField(AttributeRead& read);
  /// Which of the read elements may be read for their labels: none that is an entry field
  /// or a web area, is named from content and holds an entry field, or is labelled or
  /// described by a field or by an element holding one. Reads, of every element holding
  /// an entry field, whom it labels or describes and, unless its role tells, whether the
  /// browser names it from its content.
  std::vector<char> readableElements(const std::vector<ReadElement>& elements);

 private:
  std::vector<char> readFieldHolders(const std::vector<ReadElement>& elements,
                                     const std::vector<char>& holdsField);

  AccessibilityServices& services_;
  std::vector<Element> labelledByFields_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_PRIVACY_GUARD_H_
