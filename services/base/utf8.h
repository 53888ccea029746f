#pragma once
// UTF-8 decoding and encoding shared by the text helpers and the Windows path conversion.

#include <cstddef>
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

}  // namespace tuckbox::utf8
