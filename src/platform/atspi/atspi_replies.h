#ifndef DASHBRIDGE_PLATFORM_ATSPI_ATSPI_REPLIES_H_
#define DASHBRIDGE_PLATFORM_ATSPI_ATSPI_REPLIES_H_

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/atspi/ax_translation.h"

namespace dashbridge {

// The replies of AT-SPI2 applications, taken apart. Everything an application sends is
// checked here before the binding uses it: a value of another type, an invalid bus name
// or a null object reads as none, and so as a failed read.

/// An object reference "(so)": the bus name of the application that serves the object,
/// and its path there.
struct ObjectReference {
  std::string busName;
  std::string path;
  friend bool operator==(const ObjectReference&, const ObjectReference&) = default;
};

/// The reference in `value` of type "(so)"; none for another type, a bus name that is
/// neither a unique nor a well-known name, or the null object.
std::optional<ObjectReference> referenceIn(GVariant* value);

/// The reference of `busName` and `path` (a valid object path) as referenceIn takes it; none
/// where referenceIn gives none.
std::optional<ObjectReference> referenceOf(const char* busName, const char* path);

/// The references in `value` of type "a(so)"; none when any of them is no reference.
std::optional<std::vector<ObjectReference>> referencesIn(GVariant* value);

/// The state set in `value` of type "au" (32-bit words, lowest first); none for another
/// type.
std::optional<StateBits> stateBitsIn(GVariant* value);

/// The object attributes that decide an element's subrole.
struct SubroleAttributes {
  std::string xmlRoles;  // "xml-roles": the element's ARIA roles
  std::string tag;       // "tag": its markup's tag name
  friend bool operator==(const SubroleAttributes&, const SubroleAttributes&) = default;
};

/// Those entries of an attribute dictionary `value` of type "a{ss}", each empty when
/// absent; none for another type.
std::optional<SubroleAttributes> subroleAttributesIn(GVariant* value);

/// Whether an attribute dictionary `value` of type "a{ss}" says the element's name is the
/// page author's ("explicit-name", given by the browsers for a name from an attribute or
/// another element, never for one computed from the element's content); none for
/// another type.
std::optional<bool> explicitNameIn(GVariant* value);

/// The entry `key` of an attribute dictionary `value` of type "a{ss}", empty when absent;
/// none for another type.
std::optional<std::string> objectAttributeIn(GVariant* value, const char* key);

/// The properties of an element's org.a11y.atspi.Accessible interface that the bridge
/// reads, which one Properties.GetAll call returns together (message_replies.h).
struct AccessibleProperties {
  std::string name;
  std::string description;
  std::optional<SubroleAttributes> attributes;  // when the reply carries them
  std::optional<int> childCount;                // when the reply carries it
};

/// The targets of the relations of types `first` and `second` in a relation set `value`
/// of type "a(ua(so))", in the order given; none when any target is no reference.
std::optional<std::vector<ObjectReference>> relationTargetsIn(GVariant* value,
                                                              AtspiRelationType first,
                                                              AtspiRelationType second);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_ATSPI_ATSPI_REPLIES_H_
