#include "platform/atspi/message_replies.h"

#include <glib.h>

#include <cstring>

namespace dashbridge {
namespace {

// The text at `iter` when it is a string GLib would take, else null.
const char* textAt(DBusMessageIter* iter) {
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRING) return nullptr;
  const char* text = nullptr;
  dbus_message_iter_get_basic(iter, &text);
  return g_utf8_validate(text, -1, nullptr) ? text : nullptr;
}

// The subrole's entries of the attribute dictionary "a{ss}" at `iter`, the first of each
// key counting; none for another type or a text GLib would refuse.
std::optional<SubroleAttributes> subroleAttributesAt(DBusMessageIter* iter) {
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_ARRAY ||
      dbus_message_iter_get_element_type(iter) != DBUS_TYPE_DICT_ENTRY) {
    return std::nullopt;
  }
  DBusMessageIter entries;
  dbus_message_iter_recurse(iter, &entries);
  char* signature = dbus_message_iter_get_signature(&entries);
  bool pairsOfTexts = std::strcmp(signature, "{ss}") == 0;
  dbus_free(signature);
  if (!pairsOfTexts) return std::nullopt;
  SubroleAttributes attributes;
  bool rolesSeen = false, tagSeen = false;
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = textAt(&entry);
    dbus_message_iter_next(&entry);
    const char* value = textAt(&entry);
    if (key == nullptr || value == nullptr) return std::nullopt;
    if (!rolesSeen && std::strcmp(key, "xml-roles") == 0) {
      rolesSeen = true;
      attributes.xmlRoles = value;
    } else if (!tagSeen && std::strcmp(key, "tag") == 0) {
      tagSeen = true;
      attributes.tag = value;
    }
  }
  return attributes;
}

}  // namespace

std::optional<AccessibleProperties> accessiblePropertiesOf(DBusMessage* reply) {
  DBusMessageIter body;
  if (!dbus_message_iter_init(reply, &body)) return std::nullopt;
  DBusMessageIter entries;
  dbus_message_iter_recurse(&body, &entries);
  bool nameSeen = false, descriptionSeen = false, attributesSeen = false, countSeen = false;
  const char* name = nullptr;
  const char* description = nullptr;
  std::optional<SubroleAttributes> attributes;
  std::optional<int> childCount;
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = textAt(&entry);
    if (key == nullptr) return std::nullopt;
    dbus_message_iter_next(&entry);
    DBusMessageIter value;
    dbus_message_iter_recurse(&entry, &value);
    if (!nameSeen && std::strcmp(key, "Name") == 0) {
      nameSeen = true;
      name = textAt(&value);
    } else if (!descriptionSeen && std::strcmp(key, "Description") == 0) {
      descriptionSeen = true;
      description = textAt(&value);
    } else if (!attributesSeen && std::strcmp(key, "Attributes") == 0) {
      attributesSeen = true;
      attributes = subroleAttributesAt(&value);
    } else if (!countSeen && std::strcmp(key, "ChildCount") == 0) {
      countSeen = true;
      if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_INT32) {
        dbus_int32_t count = 0;
        dbus_message_iter_get_basic(&value, &count);
        childCount = count;
      }
    }
  }
  if (name == nullptr || description == nullptr) return std::nullopt;
  return AccessibleProperties{name, description, std::move(attributes), childCount};
}

std::size_t referenceCount(DBusMessage* reply) {
  DBusMessageIter body;
  if (!dbus_message_iter_init(reply, &body)) return 0;
  return static_cast<std::size_t>(dbus_message_iter_get_element_count(&body));
}

std::optional<std::vector<ObjectReference>> referencesOf(DBusMessage* reply) {
  DBusMessageIter body;
  if (!dbus_message_iter_init(reply, &body)) return std::nullopt;
  DBusMessageIter items;
  dbus_message_iter_recurse(&body, &items);
  std::vector<ObjectReference> references;
  references.reserve(referenceCount(reply));
  for (; dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRUCT;
       dbus_message_iter_next(&items)) {
    DBusMessageIter item;
    dbus_message_iter_recurse(&items, &item);
    const char* busName = textAt(&item);
    if (busName == nullptr) return std::nullopt;
    dbus_message_iter_next(&item);
    const char* path = nullptr;
    dbus_message_iter_get_basic(&item, &path);
    std::optional<ObjectReference> reference = referenceOf(busName, path);
    if (!reference) return std::nullopt;
    references.push_back(std::move(*reference));
  }
  return references;
}

}  // namespace dashbridge
