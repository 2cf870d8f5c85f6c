#include "platform/simulated/world_json.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <unicode/utf8.h>

#include "platform/simulated/world_file.h"

namespace dashbridge {

using json = nlohmann::json;

namespace {

// An error line stays a few hundred bytes long whatever the file: a place under a million
// nested lists, a key of a megabyte or a long path is cut in the middle to these lengths.
constexpr size_t kMaxPlaceBytes = 120;
constexpr size_t kMaxMessageBytes = 160;
constexpr size_t kMaxPathBytes = 120;

// `text` as printable UTF-8: each byte of an ill-formed sequence and each control
// character written as \xHH.
std::string asText(std::string_view text) {
  std::string out;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    if (c >= 0x20 && c != 0x7f) {
      out.append(text.substr(start, i - start));
      continue;
    }
    for (int32_t k = start; k < i; ++k) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      auto byte = static_cast<unsigned char>(text[k]);
      out.append("\\x").push_back(kDigits[byte >> 4]);
      out.push_back(kDigits[byte & 0xf]);
    }
  }
  return out;
}

// UTF-8 `text` of at most `bound` bytes: its beginning and end around "...", cut between
// characters.
std::string shortened(std::string text, size_t bound) {
  if (text.size() <= bound) return text;
  auto isContinuation = [&text](size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80;
  };
  size_t head = (bound - 3) / 2;
  size_t tail = text.size() - (bound - 3 - head);
  while (head > 0 && isContinuation(head)) --head;
  while (tail < text.size() && isContinuation(tail)) ++tail;
  return text.substr(0, head) + "..." + text.substr(tail);
}

}  // namespace

[[noreturn]] void fail(const std::string& where, const std::string& message) {
  throw WorldFileError(shortened(where, kMaxPlaceBytes) + ": " +
                       shortened(message, kMaxMessageBytes));
}

[[noreturn]] void failParsing(const std::string& message) {
  throw WorldFileError(shortened(asText(message), kMaxMessageBytes));
}

std::string inQuotes(std::string_view text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// A key made only of ASCII letters, digits, '_' and '-', written bare in a place.
bool isPlainKey(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

}  // namespace

std::string member(std::string where, std::string_view key) {
  if (!isPlainKey(key)) {
    where.append("[").append(inQuotes(key)).append("]");
  } else if (where == "world") {
    where = key;
  } else {
    where.append(".").append(key);
  }
  return where;
}

std::string item(std::string where, size_t index) {
  where.append("[").append(std::to_string(index)).append("]");
  return where;
}

std::string withoutPrefix(const char* what) {
  std::string_view text(what);
  size_t end = text.find("] ");
  return std::string(end == std::string_view::npos ? text : text.substr(end + 2));
}

void checkKeys(const json& object, const std::string& where,
               std::initializer_list<std::string_view> keys) {
  if (!object.is_object()) fail(where, "expected an object");
  for (const auto& entry : object.items()) {
    if (std::find(keys.begin(), keys.end(), entry.key()) == keys.end()) {
      fail(where, "unknown key " + inQuotes(entry.key()));
    }
  }
}

const json* find(const json& object, std::string_view key) {
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::string textOf(const json& value, const std::string& where) {
  if (!value.is_string()) fail(where, "expected a text");
  return value.get<std::string>();
}

std::optional<std::string> optionalText(const json& object, std::string_view key,
                                        const std::string& where) {
  const json* value = find(object, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  return textOf(*value, member(where, key));
}

bool booleanOf(const json& value, const std::string& where) {
  if (!value.is_boolean()) fail(where, "expected true or false");
  return value.get<bool>();
}

int integerOf(const json& value, const std::string& where) {
  if (!value.is_number_integer()) fail(where, "expected an integer");
  bool inRange = value.is_number_unsigned()
                     ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                     : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                           value.get<int64_t>() <= std::numeric_limits<int>::max();
  if (!inRange) fail(where, "integer out of range");
  return value.get<int>();
}

Url urlOf(const json& value, const std::string& where) {
  std::optional<Url> url = Url::parse(textOf(value, where));
  if (!url) fail(where, inQuotes(value.get<std::string>()) + " is not a URL");
  return *url;
}

std::string shownPath(const std::string& path) {
  bool plain = std::none_of(path.begin(), path.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  return shortened(plain ? asText(path) : inQuotes(path), kMaxPathBytes);
}

namespace {

// Builds the document from the parser's events and refuses a key written twice in one
// object, which the parser's own builder would settle silently in favour of the last.
class DocumentReader : public json::json_sax_t {
 public:
  json document;

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(json::number_integer_t value) override { return add(value); }
  bool number_unsigned(json::number_unsigned_t value) override { return add(value); }
  bool number_float(json::number_float_t value, const json::string_t&) override {
    return add(value);
  }
  bool string(json::string_t& value) override { return add(std::move(value)); }
  bool binary(json::binary_t& value) override { return add(std::move(value)); }
  bool start_object(size_t) override { return open(json::object()); }
  bool end_object() override { return close(); }
  bool start_array(size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }
  bool key(json::string_t& key) override {
    if (open_.back().container->contains(key)) {
      fail(path(open_.size() - 1), "duplicate key " + inQuotes(key));
    }
    open_.back().key = std::move(key);
    return true;
  }
  bool parse_error(size_t, const std::string&, const json::exception& e) override {
    failParsing("not JSON: " + withoutPrefix(e.what()));
  }

 private:
  struct Open {
    json* container;
    std::string key;  // of the member being read, in an object
  };

  // Puts `value` where the parser is and returns where it went.
  json* place(json value) {
    if (open_.empty()) {
      document = std::move(value);
      return &document;
    }
    Open& parent = open_.back();
    if (parent.container->is_array()) {
      parent.container->push_back(std::move(value));
      return &parent.container->back();
    }
    return &((*parent.container)[parent.key] = std::move(value));
  }
  bool add(json value) {
    place(std::move(value));
    return true;
  }
  bool open(json container) {
    open_.push_back(Open{place(std::move(container)), {}});
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  // The place of the container open at `depth`, in the loader's notation.
  std::string path(size_t depth) const {
    std::string where = "world";
    for (size_t i = 0; i < depth; ++i) {
      const json& container = *open_[i].container;
      where = container.is_array() ? item(std::move(where), container.size() - 1)
                                   : member(std::move(where), open_[i].key);
    }
    return where;
  }

  std::vector<Open> open_;
};

}  // namespace

json parseWorld(std::string_view text) {
  DocumentReader reader;
  json::sax_parse(text.begin(), text.end(), &reader);
  return std::move(reader.document);
}

}  // namespace dashbridge
