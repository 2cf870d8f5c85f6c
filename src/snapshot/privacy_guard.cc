#include "snapshot/privacy_guard.h"

#include <cstddef>
#include <string_view>

#include "platform/readers.h"
#include "platform/roles.h"
#include "snapshot/tree_rules.h"

namespace dashbridge {
namespace {

// The roles whose names the browser computes from their content (the accessible-name
// rules' "name from contents" roles: buttons, links, cells, headings and their kin), so
// that one holding an entry field may be named with what the user typed. Groups, lists,
// toolbars and landmarks are mostly named by the page's author: the list's toolbar and its
// filter group, which hold the filter field, keep their labels unless the browser says
// their names come from their content.
bool isNamedFromContent(std::string_view role) {
  return role == kButtonRole || role == kLinkRole || role == kCellRole || role == kHeadingRole ||
         role == kRowRole || role == kRadioButtonRole || role == kTabRole ||
         role == kCheckBoxRole || role == kMenuItemRole || role == kPopUpButtonRole ||
         role == kMenuButtonRole || role == kDisclosureTriangleRole || role == kStaticTextRole;
}

// Which elements hold an entry field among their descendants: few, the fields' ancestors.
std::vector<char> fieldHolders(const std::vector<ReadElement>& elements) {
  std::vector<char> holdsField(elements.size(), 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!isTextEntryRole(elements[i].role)) continue;
    for (int p = elements[i].parent; p >= 0 && !holdsField[p]; p = elements[p].parent) {
      holdsField[p] = 1;
    }
  }
  return holdsField;
}

}  // namespace

void PrivacyGuard::noteLabelledByField(AttributeRead& read) {
  for (Element& target : children(read)) labelledByFields_.push_back(std::move(target));
}

// Of every element holding an entry field: whom it labels or describes, whose names then
// hold what is typed into the field, and, unless its role tells, whether the browser
// names it from its content (a layout table's cell, say, comes as a group). Returns which
// elements are named from content and hold a field.
std::vector<char> PrivacyGuard::readFieldHolders(const std::vector<ReadElement>& elements,
                                                 const std::vector<char>& holdsField) {
  std::vector<char> namedWithField(elements.size(), 0);
  std::vector<AttributeRequest> requests;
  std::vector<size_t> askers;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!holdsField[i]) continue;
    requests.push_back({&elements[i].element, Attribute::servesAsTitleForUIElements});
    askers.push_back(i);
    if (isNamedFromContent(elements[i].role)) {
      namedWithField[i] = 1;
    } else {
      // Asked where the role does not tell; where the backend cannot tell either, the role
      // decides.
      requests.push_back({&elements[i].element, Attribute::namedFromContent});
      askers.push_back(i);
    }
  }
  if (requests.empty()) return namedWithField;
  std::vector<AttributeRead> reads = services_.copyAttributeValues(requests);
  for (size_t k = 0; k < reads.size(); ++k) {
    if (requests[k].attribute == Attribute::namedFromContent) {
      if (boolean(reads[k]).value_or(false)) namedWithField[askers[k]] = 1;
    } else {
      noteLabelledByField(reads[k]);
    }
  }
  return namedWithField;
}

std::vector<char> PrivacyGuard::readableElements(const std::vector<ReadElement>& elements) {
  std::vector<char> namedWithField = readFieldHolders(elements, fieldHolders(elements));
  std::vector<char> readable(elements.size(), 1);
  for (size_t i = 0; i < elements.size(); ++i) {
    if (isLeafRole(elements[i].role) || namedWithField[i]) readable[i] = 0;
  }
  if (!labelledByFields_.empty()) {
    ElementSet labelled(labelledByFields_.size(), ElementHash{&services_},
                        ElementEqual{&services_});
    for (const Element& target : labelledByFields_) labelled.insert(&target);
    for (size_t i = 0; i < elements.size(); ++i) {
      if (labelled.contains(&elements[i].element)) readable[i] = 0;
    }
  }
  return readable;
}

}  // namespace dashbridge
