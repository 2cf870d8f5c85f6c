#ifndef DASHBRIDGE_PLATFORM_ATSPI_MESSAGE_REPLIES_H_
#define DASHBRIDGE_PLATFORM_ATSPI_MESSAGE_REPLIES_H_

#include <dbus/dbus.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/atspi/atspi_replies.h"

namespace dashbridge {

// The replies a page's reading takes by the thousand, read straight off their libdbus
// messages: only what the bridge keeps is decoded, and checked as atspi_replies checks its
// values. Each takes a reply whose signature is the one named.

/// The properties in a reply "a{sv}" of Properties.GetAll, the first entry of each key
/// counting; none when the name or the description is missing or not a text.
std::optional<AccessibleProperties> accessiblePropertiesOf(DBusMessage* reply);

/// How many references a reply "a(so)" holds, none of them read.
std::size_t referenceCount(DBusMessage* reply);

/// The references in a reply "a(so)", as referencesIn takes them.
std::optional<std::vector<ObjectReference>> referencesOf(DBusMessage* reply);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_MESSAGE_REPLIES_H_
