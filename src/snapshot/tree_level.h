#ifndef DASHBRIDGE_SNAPSHOT_TREE_LEVEL_H_
#define DASHBRIDGE_SNAPSHOT_TREE_LEVEL_H_

#include <string_view>
#include <utility>
#include <vector>

#include "platform/element.h"

namespace dashbridge {

/// Where an element sits in the platform's pre-order of one top element's descendants:
/// its position, and the end of its own descendants' run, which follows it. The top
/// element itself sits before the list, at -1.
struct Place {
  int order = -1;  // which top element's list; -1 for none
  int position = -1;
  int end = -1;
  /// The list says the element has no descendants.
  bool leaf() const { return order >= 0 && end == position + 1; }
};

/// One element of the level the tree reading is reading; the children of one parent sit
/// together in their level.
struct Candidate {
  Candidate(Element element, int parent, Place place)
      : element(std::move(element)), parent(parent), place(place) {}

  Element element;
  int parent;  // in the kept elements
  Place place;
  std::string_view role;
  bool enabled = true;
  std::vector<Element> children;
  /// Not kept: a table's column or group, or any child of a table of unexpected shape.
  bool dropped = false;
  /// Taken for a leaf on the pre-order's word, without reading its children.
  bool assumedLeaf = false;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_SNAPSHOT_TREE_LEVEL_H_
