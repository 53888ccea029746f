/*
 * Decodes and encodes single code points, and builds the lossless byte-escaping text form on top
 * of decode_at. decode_at narrows the second byte's range for the lead bytes that could otherwise
 * start overlong, surrogate or too-large sequences, and reports how many bytes an ill-formed part
 * spans. lossless_text escapes exactly those parts. bytes_from_lossless_text accepts a text only
 * when re-encoding its result gives that same text back.
 */
#include "services/base/utf8.h"

namespace tuckbox::utf8 {

// Needs pos < text.size(), because the lead byte is read unchecked. Example: "\xC3\xA9" gives lead
// 0xC3 with bits 0x03, then (0x03 << 6) | 0x29 = 0xE9, length 2.
Decoded decode_at(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t needed = 0;
  char32_t code_point = 0;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 and above start no sequence; the default Decoded is
    // one invalid byte.
    return {};
  }

  std::size_t length = 1;
  for (std::size_t i = 0; i < needed; ++i) {
    // A sequence cut off by the end of the text is ill-formed and consumes the bytes read so far.
    if (pos + length >= text.size()) return {0, length, false};
    const auto byte = static_cast<unsigned char>(text[pos + length]);
    // Only the second byte has the narrowed range; later bytes just need to be continuation bytes.
    const bool in_range = i == 0 ? (byte >= low && byte <= high) : is_continuation(byte);
    if (!in_range) return {0, length, false};
    code_point = (code_point << 6) | (byte & 0x3F);
    ++length;
  }
  return {code_point, length, true};
}

// Picks one to four bytes by magnitude: 0xE9 is below 0x800 and becomes 0xC3 0xA9.
void append(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Upper-case digits only, matching kHexDigits, so an escape with lower-case letters is rejected.
int hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

std::string lossless_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Decoded decoded = decode_at(bytes, pos);
    if (decoded.valid) {
      // Doubling a real U+FFFD means a marker followed by a marker reads back as one literal
      // U+FFFD, never as an escape.
      if (decoded.code_point == 0xFFFD) out += kByteMarker;  // doubled below
      out.append(bytes.substr(pos, decoded.length));
    } else {
      // Every byte of the ill-formed part gets its own marker and two hex digits: a lone "\xE9"
      // gives the marker, then "E9".
      for (std::size_t i = 0; i < decoded.length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[pos + i]);
        out += kByteMarker;
        out.push_back(kHexDigits[byte >> 4]);
        out.push_back(kHexDigits[byte & 0x0F]);
      }
    }
    pos += decoded.length;
  }
  return out;
}

std::optional<std::string> bytes_from_lossless_text(std::string_view text) {
  if (text.find(kByteMarker) == std::string_view::npos) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t marker = text.find(kByteMarker, pos);
    if (marker == std::string_view::npos) {
      bytes.append(text.substr(pos));
      break;
    }
    bytes.append(text.substr(pos, marker - pos));
    pos = marker + kByteMarker.size();
    if (text.substr(pos).starts_with(kByteMarker)) {
      bytes.append(kByteMarker);
      pos += kByteMarker.size();
      continue;
    }
    // An escape needs two characters after the marker; a marker at the very end fails.
    if (pos + 2 > text.size()) return std::nullopt;
    const int high = hex_value(text[pos]);
    const int low = hex_value(text[pos + 1]);
    if (high < 8 || low < 0) return std::nullopt;  // only bytes above ASCII are ever escaped
    bytes.push_back(static_cast<char>(high * 16 + low));
    pos += 2;
  }
  // Escapes that spell valid UTF-8, or an unescaped marker, are no form of ours.
  if (lossless_text(bytes) != text) return std::nullopt;
  return bytes;
}

}  // namespace tuckbox::utf8
