#pragma once
#include <string>
#include <string_view>

namespace tuckbox {

// Removes characters with the Unicode White_Space property from both ends of UTF-8 text.
// Bytes that are not valid UTF-8 count as ordinary characters and stop the trimming.
std::string_view trim_white_space(std::string_view text);
// True for the code points with the Unicode White_Space property.
bool is_white_space(char32_t code_point);
// Full Unicode lower-case mapping of UTF-8 text (used for prefix and equality tests only).
// Covers the cased letters of Latin, Greek, Cyrillic, Armenian, Georgian and the full-width
// forms; invalid bytes are copied unchanged.
std::string lower_case(std::string_view text);
// True when the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);
// The text with every ill-formed sequence replaced by U+FFFD (one per maximal ill-formed part).
std::string to_valid_utf8(std::string_view bytes);

}  // namespace tuckbox
