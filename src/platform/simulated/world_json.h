#ifndef DASHBRIDGE_PLATFORM_SIMULATED_WORLD_JSON_H_
#define DASHBRIDGE_PLATFORM_SIMULATED_WORLD_JSON_H_

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/url.h"

// The JSON of a world file as its loader reads it: the document, the places of its parts
// in error lines (pages.list.children[0], pages["my list"]) and the checks of their kinds.
// Every failure throws WorldFileError with one line of a few hundred bytes at most.
namespace dashbridge {

/// The document of `text`; a key written twice in one object is refused.
nlohmann::json parseWorld(std::string_view text);

/// Throws the failure `message` at the place `where`.
[[noreturn]] void fail(const std::string& where, const std::string& message);
/// Throws the parser's own message, which may quote the bytes it stopped at.
[[noreturn]] void failParsing(const std::string& message);
/// The text after the JSON library's "[json.exception.name.id] " prefix.
std::string withoutPrefix(const char* what);
/// A file's path as an error line shows it: as given, or quoted when a control character
/// in it would break the line; its bytes that are not text escaped, and a long one cut.
std::string shownPath(const std::string& path);

/// The text as a JSON string: quoted, control characters and quotes escaped, so that it
/// cannot break the line or the place it stands in.
std::string inQuotes(std::string_view text);
/// The place of a member: pages.list, or pages["my list"] for a key that is not plain.
/// `where` is taken by value, so that a place built step by step grows in place.
std::string member(std::string where, std::string_view key);
/// The place of a list's item: children[0].
std::string item(std::string where, size_t index);

/// Refuses a value that is not an object, or has a key not among `keys`.
void checkKeys(const nlohmann::json& object, const std::string& where,
               std::initializer_list<std::string_view> keys);
/// The member `key` of an object, or null.
const nlohmann::json* find(const nlohmann::json& object, std::string_view key);
std::string textOf(const nlohmann::json& value, const std::string& where);
/// The member `key` as a text; none when it is missing or null.
std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key,
                                        const std::string& where);
bool booleanOf(const nlohmann::json& value, const std::string& where);
int integerOf(const nlohmann::json& value, const std::string& where);
Url urlOf(const nlohmann::json& value, const std::string& where);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_SIMULATED_WORLD_JSON_H_
