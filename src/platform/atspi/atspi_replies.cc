#include "platform/atspi/atspi_replies.h"

#include <gio/gio.h>

#include <cstring>

namespace dashbridge {
namespace {

constexpr const char* kNullPath = "/org/a11y/atspi/null";

bool isBusName(const char* name) { return g_dbus_is_unique_name(name) || g_dbus_is_name(name); }

// The reference in `value` of type "(so)" whatever it names; none for another type or
// an invalid bus name other than the empty one.
std::optional<ObjectReference> anyReferenceIn(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("(so)"))) {
    return std::nullopt;
  }
  const char* name = nullptr;
  const char* path = nullptr;
  g_variant_get(value, "(&s&o)", &name, &path);
  if (*name != '\0' && !isBusName(name)) return std::nullopt;
  return ObjectReference{name, path};
}

}  // namespace

std::optional<ObjectReference> referenceIn(GVariant* value) {
  std::optional<ObjectReference> reference = anyReferenceIn(value);
  if (!reference || reference->busName.empty() || reference->path == kNullPath) {
    return std::nullopt;
  }
  return reference;
}

std::optional<ObjectReference> referenceOf(const char* busName, const char* path) {
  if (*busName == '\0' || !isBusName(busName) || std::strcmp(path, kNullPath) == 0) {
    return std::nullopt;
  }
  return ObjectReference{busName, path};
}

std::optional<std::vector<ObjectReference>> referencesIn(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("a(so)"))) {
    return std::nullopt;
  }
  std::vector<ObjectReference> references;
  references.reserve(g_variant_n_children(value));
  for (gsize i = 0, n = g_variant_n_children(value); i < n; ++i) {
    GVariant* child = g_variant_get_child_value(value, i);
    std::optional<ObjectReference> reference = referenceIn(child);
    g_variant_unref(child);
    if (!reference) return std::nullopt;
    references.push_back(std::move(*reference));
  }
  return references;
}

std::optional<StateBits> stateBitsIn(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("au"))) {
    return std::nullopt;
  }
  gsize count = 0;
  const auto* words =
      static_cast<const guint32*>(g_variant_get_fixed_array(value, &count, sizeof(guint32)));
  StateBits states = 0;
  for (gsize i = 0; i < count && i < 2; ++i) states |= StateBits{words[i]} << (32 * i);
  return states;
}

std::optional<SubroleAttributes> subroleAttributesIn(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("a{ss}"))) {
    return std::nullopt;
  }
  SubroleAttributes attributes;
  const char* text = nullptr;
  if (g_variant_lookup(value, "xml-roles", "&s", &text)) attributes.xmlRoles = text;
  if (g_variant_lookup(value, "tag", "&s", &text)) attributes.tag = text;
  return attributes;
}

std::optional<bool> explicitNameIn(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("a{ss}"))) {
    return std::nullopt;
  }
  const char* flag = nullptr;
  return g_variant_lookup(value, "explicit-name", "&s", &flag) && g_strcmp0(flag, "true") == 0;
}

std::optional<std::vector<ObjectReference>> relationTargetsIn(GVariant* value,
                                                              AtspiRelationType first,
                                                              AtspiRelationType second) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("a(ua(so))"))) {
    return std::nullopt;
  }
  std::vector<ObjectReference> targets;
  for (AtspiRelationType wanted : {first, second}) {
    for (gsize i = 0, n = g_variant_n_children(value); i < n; ++i) {
      guint32 type = 0;
      GVariant* relationTargets = nullptr;
      g_variant_get_child(value, i, "(u@a(so))", &type, &relationTargets);
      std::optional<std::vector<ObjectReference>> references;
      if (type == wanted) references = referencesIn(relationTargets);
      g_variant_unref(relationTargets);
      if (type != wanted) continue;
      if (!references) return std::nullopt;
      targets.insert(targets.end(), references->begin(), references->end());
    }
  }
  return targets;
}

std::optional<std::vector<CacheItem>> cacheItemsIn(GVariant* reply) {
  if (reply == nullptr ||
      !g_variant_is_of_type(reply, G_VARIANT_TYPE("(a((so)(so)(so)iiassusau))"))) {
    return std::nullopt;
  }
  GVariant* items = g_variant_get_child_value(reply, 0);
  std::vector<CacheItem> result;
  result.reserve(g_variant_n_children(items));
  bool whole = true;
  for (gsize i = 0, n = g_variant_n_children(items); i < n && whole; ++i) {
    GVariant* item = g_variant_get_child_value(items, i);
    GVariant* object = g_variant_get_child_value(item, 0);
    GVariant* parent = g_variant_get_child_value(item, 2);
    GVariant* states = g_variant_get_child_value(item, 9);
    gint32 index = 0;
    gint32 childCount = 0;
    guint32 role = 0;
    g_variant_get_child(item, 3, "i", &index);
    g_variant_get_child(item, 4, "i", &childCount);
    g_variant_get_child(item, 7, "u", &role);
    std::optional<ObjectReference> objectReference = referenceIn(object);
    std::optional<ObjectReference> parentReference = anyReferenceIn(parent);
    std::optional<StateBits> bits = stateBitsIn(states);
    whole = objectReference && parentReference && bits && childCount >= 0;
    if (whole) {
      result.push_back(CacheItem{std::move(*objectReference), std::move(*parentReference), index,
                                 childCount, static_cast<AtspiRole>(role), *bits});
    }
    g_variant_unref(states);
    g_variant_unref(parent);
    g_variant_unref(object);
    g_variant_unref(item);
  }
  g_variant_unref(items);
  if (!whole) return std::nullopt;
  return result;
}

}  // namespace dashbridge
