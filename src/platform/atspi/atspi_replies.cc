#include "platform/atspi/atspi_replies.h"

#include <gio/gio.h>

#include <cstring>

namespace dashbridge {
namespace {

constexpr const char* kNullPath = "/org/a11y/atspi/null";

bool isBusName(const char* name) { return g_dbus_is_unique_name(name) || g_dbus_is_name(name); }

}  // namespace

std::optional<ObjectReference> referenceIn(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("(so)"))) {
    return std::nullopt;
  }
  const char* name = nullptr;
  const char* path = nullptr;
  g_variant_get(value, "(&s&o)", &name, &path);
  if (!isBusName(name) || std::strcmp(path, kNullPath) == 0) return std::nullopt;
  return ObjectReference{name, path};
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

std::optional<std::string> objectAttributeIn(GVariant* value, const char* key) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("a{ss}"))) {
    return std::nullopt;
  }
  const char* text = nullptr;
  return std::string(g_variant_lookup(value, key, "&s", &text) ? text : "");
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

}  // namespace dashbridge
