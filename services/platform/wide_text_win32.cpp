/*
 * Converts text between UTF-16 and UTF-8 one code point at a time. Surrogate pairs are joined and
 * split here, while utf8::append and utf8::decode_at handle the UTF-8 side. A lone surrogate, or a
 * sequence the decoder marks invalid, becomes U+FFFD.
 */
#include "services/platform/wide_text_win32.h"

#include <cstdint>

#include "services/base/utf8.h"

namespace tuckbox::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_wide(std::wstring& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<wchar_t>(code_point));
  } else {
    // For example, U+1F600 minus 0x10000 is 0xF600: its top ten bits, 0x3D, give the high unit
    // 0xD83D, and its low ten bits, 0x200, give the low unit 0xDE00.
    code_point -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (code_point >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF)));
  }
}

}  // namespace

std::string utf8_from_wide(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(wide[i]));
    if (is_high_surrogate(unit) && i + 1 < wide.size()) {
      const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(wide[i + 1]));
      if (is_low_surrogate(next)) {
        utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    // A high surrogate not followed by a low one, or a low one on its own, becomes U+FFFD; any
    // other unit is its own code point.
    utf8::append(out, is_high_surrogate(unit) || is_low_surrogate(unit) ? kReplacement : unit);
  }
  return out;
}

std::wstring wide_from_utf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::Decoded decoded = utf8::decode_at(text, pos);
    append_wide(out, decoded.valid ? decoded.code_point : kReplacement);
    pos += decoded.length;
  }
  return out;
}

}  // namespace tuckbox::platform
