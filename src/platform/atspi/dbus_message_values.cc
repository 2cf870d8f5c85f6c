#include "platform/atspi/dbus_message_values.h"

#include <gio/gio.h>

#include <vector>

namespace dashbridge {
namespace {

// Appends `value` at `iter`.
bool append(DBusMessageIter* iter, GVariant* value);

// Whether `type` is a single complete type of the protocol, which has no maybe and no
// empty tuple; libdbus ends the process on a container of another.
bool isProtocolType(const char* type) { return dbus_signature_validate_single(type, nullptr); }

// Appends a new container of `type` at `iter`, whose contents have the signature
// `signature` (null for a struct or dictionary entry): `value` itself when `whole` (the
// contents of a variant), else each of its children.
bool appendContainer(DBusMessageIter* iter, int type, const char* signature, GVariant* value,
                     bool whole) {
  DBusMessageIter inner;
  if (!dbus_message_iter_open_container(iter, type, signature, &inner)) return false;
  bool appended = whole ? append(&inner, value) : true;
  for (gsize i = 0, n = whole ? 0 : g_variant_n_children(value); appended && i < n; ++i) {
    GVariant* child = g_variant_get_child_value(value, i);
    appended = append(&inner, child);
    g_variant_unref(child);
  }
  if (!appended) {
    dbus_message_iter_abandon_container(iter, &inner);
    return false;
  }
  return dbus_message_iter_close_container(iter, &inner);
}

template <typename Wire>
bool appendBasic(DBusMessageIter* iter, int type, Wire wire) {
  return dbus_message_iter_append_basic(iter, type, &wire);
}

bool append(DBusMessageIter* iter, GVariant* value) {
  switch (g_variant_classify(value)) {
    case G_VARIANT_CLASS_BOOLEAN:
      return appendBasic<dbus_bool_t>(iter, DBUS_TYPE_BOOLEAN, g_variant_get_boolean(value));
    case G_VARIANT_CLASS_BYTE:
      return appendBasic<unsigned char>(iter, DBUS_TYPE_BYTE, g_variant_get_byte(value));
    case G_VARIANT_CLASS_INT16:
      return appendBasic<dbus_int16_t>(iter, DBUS_TYPE_INT16, g_variant_get_int16(value));
    case G_VARIANT_CLASS_UINT16:
      return appendBasic<dbus_uint16_t>(iter, DBUS_TYPE_UINT16, g_variant_get_uint16(value));
    case G_VARIANT_CLASS_INT32:
      return appendBasic<dbus_int32_t>(iter, DBUS_TYPE_INT32, g_variant_get_int32(value));
    case G_VARIANT_CLASS_UINT32:
      return appendBasic<dbus_uint32_t>(iter, DBUS_TYPE_UINT32, g_variant_get_uint32(value));
    case G_VARIANT_CLASS_INT64:
      return appendBasic<dbus_int64_t>(iter, DBUS_TYPE_INT64, g_variant_get_int64(value));
    case G_VARIANT_CLASS_UINT64:
      return appendBasic<dbus_uint64_t>(iter, DBUS_TYPE_UINT64, g_variant_get_uint64(value));
    case G_VARIANT_CLASS_DOUBLE:
      return appendBasic<double>(iter, DBUS_TYPE_DOUBLE, g_variant_get_double(value));
    case G_VARIANT_CLASS_STRING: {
      const char* text = g_variant_get_string(value, nullptr);
      return dbus_validate_utf8(text, nullptr) && appendBasic(iter, DBUS_TYPE_STRING, text);
    }
    case G_VARIANT_CLASS_OBJECT_PATH: {
      const char* path = g_variant_get_string(value, nullptr);
      return dbus_validate_path(path, nullptr) && appendBasic(iter, DBUS_TYPE_OBJECT_PATH, path);
    }
    case G_VARIANT_CLASS_SIGNATURE: {
      const char* signature = g_variant_get_string(value, nullptr);
      return dbus_signature_validate(signature, nullptr) &&
             appendBasic(iter, DBUS_TYPE_SIGNATURE, signature);
    }
    case G_VARIANT_CLASS_VARIANT: {
      GVariant* contained = g_variant_get_variant(value);
      const char* type = g_variant_get_type_string(contained);
      bool appended =
          isProtocolType(type) && appendContainer(iter, DBUS_TYPE_VARIANT, type, contained, true);
      g_variant_unref(contained);
      return appended;
    }
    case G_VARIANT_CLASS_ARRAY: {
      const char* type = g_variant_get_type_string(value);
      return isProtocolType(type) && appendContainer(iter, DBUS_TYPE_ARRAY, type + 1, value, false);
    }
    case G_VARIANT_CLASS_TUPLE:
      return g_variant_n_children(value) > 0 &&
             appendContainer(iter, DBUS_TYPE_STRUCT, nullptr, value, false);
    case G_VARIANT_CLASS_DICT_ENTRY:
      return appendContainer(iter, DBUS_TYPE_DICT_ENTRY, nullptr, value, false);
    case G_VARIANT_CLASS_HANDLE:
    case G_VARIANT_CLASS_MAYBE:
      return false;
  }
  return false;
}

// Values read so far, each owned until they are made into their container's value.
class Values {
 public:
  Values() = default;
  Values(const Values&) = delete;
  Values& operator=(const Values&) = delete;
  ~Values() {
    for (GVariant* value : values_) g_variant_unref(value);
  }
  void add(GVariant* value) { values_.push_back(g_variant_ref_sink(value)); }
  GVariant** data() { return values_.data(); }
  gsize size() const { return values_.size(); }

 private:
  std::vector<GVariant*> values_;
};

GVariant* read(DBusMessageIter* iter);

// Reads every value from `iter` on into `values`; false when one cannot be read.
bool readAll(DBusMessageIter* iter, Values& values) {
  for (; dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_INVALID; dbus_message_iter_next(iter)) {
    GVariant* value = read(iter);
    if (value == nullptr) return false;
    values.add(value);
  }
  return true;
}

template <typename Wire>
Wire basic(DBusMessageIter* iter) {
  Wire wire{};
  dbus_message_iter_get_basic(iter, &wire);
  return wire;
}

// An array, of the type libdbus gives for the array as a whole.
GVariant* readArray(DBusMessageIter* iter) {
  char* signature = dbus_message_iter_get_signature(iter);
  if (signature == nullptr) return nullptr;
  GVariant* array = nullptr;
  if (g_variant_type_string_is_valid(signature)) {
    const auto* type = reinterpret_cast<const GVariantType*>(signature);
    DBusMessageIter inner;
    dbus_message_iter_recurse(iter, &inner);
    Values values;
    if (readAll(&inner, values)) {
      array = g_variant_new_array(g_variant_type_element(type), values.data(), values.size());
    }
  }
  dbus_free(signature);
  return array;
}

// A floating value, or null.
GVariant* read(DBusMessageIter* iter) {
  switch (dbus_message_iter_get_arg_type(iter)) {
    case DBUS_TYPE_BOOLEAN:
      return g_variant_new_boolean(basic<dbus_bool_t>(iter) != 0);
    case DBUS_TYPE_BYTE:
      return g_variant_new_byte(basic<unsigned char>(iter));
    case DBUS_TYPE_INT16:
      return g_variant_new_int16(basic<dbus_int16_t>(iter));
    case DBUS_TYPE_UINT16:
      return g_variant_new_uint16(basic<dbus_uint16_t>(iter));
    case DBUS_TYPE_INT32:
      return g_variant_new_int32(basic<dbus_int32_t>(iter));
    case DBUS_TYPE_UINT32:
      return g_variant_new_uint32(basic<dbus_uint32_t>(iter));
    case DBUS_TYPE_INT64:
      return g_variant_new_int64(basic<dbus_int64_t>(iter));
    case DBUS_TYPE_UINT64:
      return g_variant_new_uint64(basic<dbus_uint64_t>(iter));
    case DBUS_TYPE_DOUBLE:
      return g_variant_new_double(basic<double>(iter));
    case DBUS_TYPE_STRING: {
      const char* text = basic<const char*>(iter);
      return g_utf8_validate(text, -1, nullptr) ? g_variant_new_string(text) : nullptr;
    }
    case DBUS_TYPE_OBJECT_PATH: {
      const char* path = basic<const char*>(iter);
      return g_variant_is_object_path(path) ? g_variant_new_object_path(path) : nullptr;
    }
    case DBUS_TYPE_SIGNATURE: {
      const char* signature = basic<const char*>(iter);
      return g_variant_is_signature(signature) ? g_variant_new_signature(signature) : nullptr;
    }
    case DBUS_TYPE_VARIANT: {
      DBusMessageIter inner;
      dbus_message_iter_recurse(iter, &inner);
      GVariant* contained = read(&inner);
      return contained != nullptr ? g_variant_new_variant(contained) : nullptr;
    }
    case DBUS_TYPE_ARRAY:
      return readArray(iter);
    case DBUS_TYPE_STRUCT: {
      DBusMessageIter inner;
      dbus_message_iter_recurse(iter, &inner);
      Values values;
      if (!readAll(&inner, values) || values.size() == 0) return nullptr;
      return g_variant_new_tuple(values.data(), values.size());
    }
    case DBUS_TYPE_DICT_ENTRY: {
      DBusMessageIter inner;
      dbus_message_iter_recurse(iter, &inner);
      Values values;
      if (!readAll(&inner, values) || values.size() != 2 ||
          !g_variant_type_is_basic(g_variant_get_type(values.data()[0]))) {
        return nullptr;
      }
      return g_variant_new_dict_entry(values.data()[0], values.data()[1]);
    }
    default:  // a file descriptor, which the binding never takes
      return nullptr;
  }
}

}  // namespace

bool appendArguments(DBusMessage* message, GVariant* arguments) {
  if (!g_variant_is_of_type(arguments, G_VARIANT_TYPE_TUPLE)) return false;
  DBusMessageIter iter;
  dbus_message_iter_init_append(message, &iter);
  for (gsize i = 0, n = g_variant_n_children(arguments); i < n; ++i) {
    GVariant* child = g_variant_get_child_value(arguments, i);
    bool appended = append(&iter, child);
    g_variant_unref(child);
    if (!appended) return false;
  }
  return true;
}

GVariant* bodyOf(DBusMessage* message) {
  Values values;
  DBusMessageIter iter;
  if (dbus_message_iter_init(message, &iter) && !readAll(&iter, values)) return nullptr;
  return g_variant_ref_sink(g_variant_new_tuple(values.data(), values.size()));
}

GError* errorOf(DBusMessage* message) {
  const char* name = dbus_message_get_error_name(message);
  const char* text = nullptr;
  DBusMessageIter iter;
  if (dbus_message_iter_init(message, &iter) &&
      dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_STRING) {
    dbus_message_iter_get_basic(&iter, &text);
  }
  return g_dbus_error_new_for_dbus_error(name != nullptr ? name : DBUS_ERROR_FAILED,
                                         text != nullptr ? text : "");
}

}  // namespace dashbridge
