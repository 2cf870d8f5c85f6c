#include "platform/atspi/page_facts.h"

#include <iterator>
#include <utility>

namespace dashbridge {
namespace {

// The match types of a Collection rule.
constexpr gint32 kMatchAll = 1;
constexpr gint32 kMatchAny = 2;
constexpr gint32 kMatchNone = 3;

// The roles the translation tells apart, each a class of its own numbered from 1 in this
// order; class 0 is every other role, a container. No application, frame or window stands
// inside a page, so 31 classes fit the five bits.
constexpr AtspiRole kClassRoles[] = {
    ATSPI_ROLE_STATIC,
    ATSPI_ROLE_LINK,
    ATSPI_ROLE_HEADING,
    ATSPI_ROLE_PUSH_BUTTON,
    ATSPI_ROLE_SECTION,
    ATSPI_ROLE_HEADER,
    ATSPI_ROLE_FOOTER,
    ATSPI_ROLE_DOCUMENT_WEB,
    ATSPI_ROLE_PAGE_TAB,
    ATSPI_ROLE_PAGE_TAB_LIST,
    ATSPI_ROLE_TABLE,
    ATSPI_ROLE_TABLE_ROW,
    ATSPI_ROLE_TABLE_CELL,
    ATSPI_ROLE_COLUMN_HEADER,
    ATSPI_ROLE_ROW_HEADER,
    ATSPI_ROLE_COMBO_BOX,
    ATSPI_ROLE_PUSH_BUTTON_MENU,
    ATSPI_ROLE_PROGRESS_BAR,
    ATSPI_ROLE_CHECK_BOX,
    ATSPI_ROLE_TOGGLE_BUTTON,
    ATSPI_ROLE_RADIO_BUTTON,
    ATSPI_ROLE_IMAGE,
    ATSPI_ROLE_LIST,
    ATSPI_ROLE_MENU,
    ATSPI_ROLE_MENU_ITEM,
    ATSPI_ROLE_PASSWORD_TEXT,
    ATSPI_ROLE_ENTRY,
    ATSPI_ROLE_TEXT,
    ATSPI_ROLE_SPIN_BUTTON,
    ATSPI_ROLE_TERMINAL,
    ATSPI_ROLE_EDITBAR,
};
static_assert(std::size(kClassRoles) < 32);
constexpr std::size_t kClassBits = 5;

// The first entry field's class: every class from there on is one.
constexpr unsigned kFirstEntryClass = 26;
static_assert(kClassRoles[kFirstEntryClass - 1] == ATSPI_ROLE_PASSWORD_TEXT);

// The states every object is asked for, each by a rule of its own; "enabled", which most
// objects have, as the few that lack it.
constexpr AtspiStateType kRuleStates[] = {ATSPI_STATE_ENABLED, ATSPI_STATE_BUSY,
                                          ATSPI_STATE_EDITABLE, ATSPI_STATE_HAS_POPUP,
                                          ATSPI_STATE_DEFUNCT};
static_assert(kClassBits + std::size(kRuleStates) == PageFacts::kRules);

// The role standing for class `roleClass`: the container role for class 0.
AtspiRole classRole(unsigned roleClass) {
  return roleClass == 0 ? ATSPI_ROLE_PANEL : kClassRoles[roleClass - 1];
}

// A rule: the states all or none of which an object has, and the roles one of which it has
// (any role where none are given).
GVariant* rule(StateBits states, gint32 stateMatch, const guint32 (&roles)[5], gint32 most) {
  GVariantBuilder stateWords;
  g_variant_builder_init(&stateWords, G_VARIANT_TYPE("ai"));
  for (int word = 0; word < 2; ++word) {
    g_variant_builder_add(&stateWords, "i", static_cast<gint32>(states >> (32 * word)));
  }
  GVariantBuilder roleWords;
  g_variant_builder_init(&roleWords, G_VARIANT_TYPE("ai"));
  bool anyRole = true;
  for (guint32 word : roles) anyRole = anyRole && word == 0;
  if (!anyRole) {
    for (guint32 word : roles) g_variant_builder_add(&roleWords, "i", static_cast<gint32>(word));
  }
  return g_variant_new("((aiia{ss}iaiiasib)uib)", &stateWords, stateMatch, nullptr, kMatchAll,
                       &roleWords, anyRole ? kMatchAll : kMatchAny, nullptr, kMatchAll, FALSE,
                       guint32{1}, most, TRUE);
}

}  // namespace

GVariant* PageFacts::ruleArguments(std::size_t which, gint32 most) {
  guint32 roles[5] = {};
  if (which < kClassBits) {
    for (std::size_t k = 0; k < std::size(kClassRoles); ++k) {
      if (((k + 1) >> which & 1) == 0) continue;
      roles[kClassRoles[k] / 32] |= 1u << (kClassRoles[k] % 32);
    }
    return rule(0, kMatchAll, roles, most);
  }
  AtspiStateType state = kRuleStates[which - kClassBits];
  return rule(StateBits{1} << state, state == ATSPI_STATE_ENABLED ? kMatchNone : kMatchAll, roles,
              most);
}

PageFacts::PageFacts(const AtspiApplication* application, std::vector<ObjectReference> preOrder)
    : application_(application),
      preOrder_(std::move(preOrder)),
      classes_(preOrder_.size(), 0),
      states_(preOrder_.size(), StateBits{1} << ATSPI_STATE_ENABLED) {
  positions_.reserve(preOrder_.size());
  for (std::size_t i = 0; i < preOrder_.size(); ++i) positions_.emplace(preOrder_[i].path, i);
}

void PageFacts::take(std::size_t which, DBusMessage* matches) {
  DBusMessageIter body;
  if (!dbus_message_iter_init(matches, &body)) return;
  DBusMessageIter items;
  dbus_message_iter_recurse(&body, &items);
  for (; dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRUCT;
       dbus_message_iter_next(&items)) {
    DBusMessageIter item;
    dbus_message_iter_recurse(&items, &item);
    dbus_message_iter_next(&item);
    const char* path = nullptr;
    dbus_message_iter_get_basic(&item, &path);
    auto at = positions_.find(path);
    if (at == positions_.end()) continue;
    if (which < kClassBits) {
      classes_[at->second] |= static_cast<unsigned char>(1u << which);
    } else {
      // Enabled is asked as its lack: a match clears it, as a match of the others sets them.
      states_[at->second] ^= StateBits{1} << kRuleStates[which - kClassBits];
    }
  }
}

std::optional<PageFacts::Facts> PageFacts::factsOf(std::string_view path) const {
  auto at = positions_.find(path);
  if (at == positions_.end()) return std::nullopt;
  unsigned roleClass = classes_[at->second];
  StateBits states = states_[at->second];
  if (roleClass >= kFirstEntryClass || classRole(roleClass) == ATSPI_ROLE_DOCUMENT_WEB ||
      hasState(states, ATSPI_STATE_EDITABLE)) {
    return std::nullopt;
  }
  return Facts{classRole(roleClass), states};
}

}  // namespace dashbridge
