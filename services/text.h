#pragma once
#include <string>
#include <string_view>

namespace tuckbox {

// Removes characters with the Unicode White_Space property from both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);
// Full Unicode lower-case mapping of UTF-8 text (used for prefix and equality tests only).
std::string lower_case(std::string_view text);
// True when the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace tuckbox
