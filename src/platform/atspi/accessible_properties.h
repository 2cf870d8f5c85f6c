#ifndef DASHBRIDGE_PLATFORM_ATSPI_ACCESSIBLE_PROPERTIES_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ACCESSIBLE_PROPERTIES_H_

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <cstdint>
#include <optional>
#include <string>

namespace dashbridge {

/// The properties of an element's org.a11y.atspi.Accessible interface that the bridge
/// reads, which one Properties.GetAll call returns together instead of one call each.
struct AccessibleProperties {
  std::string name;
  std::string description;
  std::string xmlRoles;  // the "xml-roles" entry of its attributes; empty when it has none
  int childCount = 0;
};

/// Reads them from `accessible` over the connection libatspi uses for its application
/// (a direct one where the application offers it), waiting at most `timeoutMilliseconds`
/// (negative: the bus's default). None when the call fails or the reply lacks one of them.
std::optional<AccessibleProperties> readAccessibleProperties(AtspiAccessible* accessible,
                                                             int timeoutMilliseconds);

/// An element's role and states, as GetRole and GetState give them.
struct RoleAndStates {
  AtspiRole role = ATSPI_ROLE_INVALID;
  std::uint64_t states = 0;  // bit n: state n
};

/// Sends GetRole and GetState to `accessible` together, over the same connection as
/// readAccessibleProperties, and then waits for both replies, so the two cost one round
/// trip's wait. None when either call fails.
std::optional<RoleAndStates> readRoleAndStates(AtspiAccessible* accessible,
                                               int timeoutMilliseconds);

/// The state bits in a reply to GetState ("au": 32-bit words, lowest first); none for a
/// reply of another type.
std::optional<std::uint64_t> stateBitsIn(DBusMessage* reply);

/// The properties in a reply to Properties.GetAll ("a{sv}"); none when one of the four
/// is missing or of another type, or the child count is negative.
std::optional<AccessibleProperties> accessiblePropertiesIn(DBusMessage* reply);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ACCESSIBLE_PROPERTIES_H_
