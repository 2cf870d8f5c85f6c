#ifndef DASHBRIDGE_PLATFORM_ATSPI_AX_TRANSLATION_H_
#define DASHBRIDGE_PLATFORM_ATSPI_AX_TRANSLATION_H_

#include <cstdint>
#include <string_view>

#include "platform/atspi/atspi_constants.h"

namespace dashbridge {

// The translation of AT-SPI roles, states and object attributes into the role and subrole
// names the bridge's rules match (docs/platforms.md has the tables). Pure functions: the
// binding reads the role and the states once per element and passes them here.

/// The AT-SPI state set as its bit mask: bit n is the AtspiStateType n.
using StateBits = std::uint64_t;

/// True when `states` holds `state`.
inline bool hasState(StateBits states, AtspiStateType state) { return (states >> state) & 1; }

/// The role name for an element of AT-SPI role `role` in the states `states`. Decided by
/// role and states alone, never by an element's text: an entry, a password field and any
/// editable element are text fields whatever they hold.
std::string_view axRole(AtspiRole role, StateBits states);

/// True for a document that is not shown: a background view's, or an inline frame's
/// scrolled out of sight. It is an empty group: nothing of it but its role and states is
/// read, since what a page holds, typed text included, may be in it.
bool isUnshownDocument(AtspiRole role, StateBits states);

/// The subrole name for an element of AT-SPI role `role` whose "xml-roles" and "tag" object
/// attributes are `xmlRoles` and `tag`; empty when the element has none.
std::string_view axSubrole(AtspiRole role, std::string_view xmlRoles, std::string_view tag);

/// True for WebKit's box of no element of its own (an anonymous block around inline
/// content): a section without a "tag". Chromium and Firefox give such a box no object,
/// so it stands for its children, in its place.
bool isAnonymousBox(AtspiRole role, std::string_view tag);

/// Whether an element whose "computed-role" (WebKit's ARIA role of the element) is
/// `computedRole` gets its name computed from its content. WebKit says nothing of where a
/// name came from, so the role decides, as the accessible-name rules do: groups, regions
/// and landmarks are named by the page's author alone. An unknown or missing role may be
/// named from its content.
bool isNamedFromContentRole(std::string_view computedRole);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_AX_TRANSLATION_H_
