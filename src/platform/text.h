#ifndef DASHBRIDGE_PLATFORM_TEXT_H_
#define DASHBRIDGE_PLATFORM_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace dashbridge {

// Text rules over UTF-8, built on ICU. Nothing else in the bridge re-implements them.

/// `bytes` with every ill-formed UTF-8 sequence replaced by U+FFFD, one per maximal
/// subpart.
std::string repairUtf8(std::string_view bytes);

/// The part of `text` left when the readers' set is trimmed from both ends: general
/// category Z, U+000A to U+000D, U+0085.
std::string_view trimReaderWhiteSpace(std::string_view text);

/// The part of `text` left when the names' set is trimmed from both ends: general
/// category Zs and the tab; line breaks stay.
std::string_view trimNameWhiteSpace(std::string_view text);

/// Full Unicode lower-case mapping, independent of any locale.
std::string lowercase(std::string_view text);

/// Lower-cases, splits at every user-perceived character whose first code point has the
/// White_Space property, drops empty pieces, joins with single spaces.
std::string normalizeName(std::string_view text);

/// True when normalizeName gives `text` back unchanged.
bool isNormalizedName(std::string_view text);

/// The first `count` user-perceived characters of `text`.
std::string graphemePrefix(std::string_view text, size_t count);

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_TEXT_H_
