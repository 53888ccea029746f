#pragma once
// UTF-8 decoding and encoding shared by the text helpers and the Windows path conversion.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tuckbox::utf8 {

struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 1;  // bytes consumed: the sequence, or its maximal ill-formed part
  bool valid = false;
};

inline bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one sequence at `pos`. An ill-formed sequence consumes its maximal prefix that could
// still have begun a valid sequence (at least one byte), the usual rule for replacement.
Decoded decode_at(std::string_view text, std::size_t pos);

void append(std::string& out, char32_t code_point);

// File names on POSIX are bytes; the document and the config hold text. The lossless text form
// keeps valid UTF-8 as it is and writes each byte of an ill-formed sequence as U+FFFD followed by
// its two upper-case hex digits ("caf\xE9" gives "caf\u{FFFD}E9"); a U+FFFD of the name itself
// is doubled, so the form is unambiguous. Bytes that are valid UTF-8 and hold no U+FFFD are their
// own form.
inline constexpr std::string_view kByteMarker = "\xEF\xBF\xBD";  // U+FFFD
std::string lossless_text(std::string_view bytes);
// The bytes whose lossless form is exactly `text`; nothing when the text holds no marker (it is
// its own bytes then) or is not a form that lossless_text gives, so that a text typed by someone
// is never reinterpreted.
std::optional<std::string> bytes_from_lossless_text(std::string_view text);

}  // namespace tuckbox::utf8
