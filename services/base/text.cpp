/*
 * Text helpers that walk UTF-8 one sequence at a time with utf8::decode_at, so each function
 * advances by the decoded length and treats an ill-formed part as a single unit. trim_white_space
 * scans inward from both ends. lower_case maps each valid code point through kCaseRuns via
 * simple_lower and copies invalid bytes unchanged. is_valid_utf8 and to_valid_utf8 reject or
 * replace those same ill-formed parts. No state is kept between calls.
 */
#include "services/base/text.h"

#include "services/base/utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tuckbox {
namespace {

using utf8::Decoded;
using utf8::decode_at;
using utf8::is_continuation;

// A run of upper-case letters whose lower-case forms are found by a fixed offset, either for
// every code point of the run or (alternating) for every other one, starting at `first`.
struct CaseRun {
  // first and last bound the run inclusively; simple_lower takes the first run in the table that
  // contains a code point, so an earlier run wins over any later one covering the same point.
  char32_t first;
  char32_t last;
  // Signed, and added to the upper-case code point; a negative value gives a lower-case form below
  // it.
  std::int32_t offset;
  // When true, only code points at an even distance from first are mapped; those at an odd
  // distance map to themselves.
  bool alternating;
};

// Scanned linearly from the start on every lookup; a code point outside every run is returned
// unchanged.
constexpr std::array kCaseRuns{
    CaseRun{0x0041, 0x005A, 32, false},    CaseRun{0x00C0, 0x00D6, 32, false},
    CaseRun{0x00D8, 0x00DE, 32, false},    CaseRun{0x0100, 0x012F, 1, true},
    CaseRun{0x0132, 0x0137, 1, true},      CaseRun{0x0139, 0x0148, 1, true},
    CaseRun{0x014A, 0x0177, 1, true},      CaseRun{0x0178, 0x0178, -121, false},
    CaseRun{0x0179, 0x017E, 1, true},      CaseRun{0x0181, 0x0181, 210, false},
    CaseRun{0x0182, 0x0185, 1, true},      CaseRun{0x0186, 0x0186, 206, false},
    CaseRun{0x0187, 0x0187, 1, false},     CaseRun{0x0189, 0x018A, 205, false},
    CaseRun{0x018B, 0x018B, 1, false},     CaseRun{0x018E, 0x018E, 79, false},
    CaseRun{0x018F, 0x018F, 202, false},   CaseRun{0x0190, 0x0190, 203, false},
    CaseRun{0x0191, 0x0191, 1, false},     CaseRun{0x0193, 0x0193, 205, false},
    CaseRun{0x0194, 0x0194, 207, false},   CaseRun{0x0196, 0x0196, 211, false},
    CaseRun{0x0197, 0x0197, 209, false},   CaseRun{0x0198, 0x0198, 1, false},
    CaseRun{0x019C, 0x019C, 211, false},   CaseRun{0x019D, 0x019D, 213, false},
    CaseRun{0x019F, 0x019F, 214, false},   CaseRun{0x01A0, 0x01A5, 1, true},
    CaseRun{0x01A7, 0x01A7, 1, false},     CaseRun{0x01A9, 0x01A9, 218, false},
    CaseRun{0x01AC, 0x01AC, 1, false},     CaseRun{0x01AE, 0x01AE, 218, false},
    CaseRun{0x01AF, 0x01AF, 1, false},     CaseRun{0x01B1, 0x01B2, 217, false},
    CaseRun{0x01B3, 0x01B5, 1, true},      CaseRun{0x01B7, 0x01B7, 219, false},
    CaseRun{0x01B8, 0x01B8, 1, false},     CaseRun{0x01BC, 0x01BC, 1, false},
    CaseRun{0x01C4, 0x01C4, 2, false},     CaseRun{0x01C5, 0x01C5, 1, false},
    CaseRun{0x01C7, 0x01C7, 2, false},     CaseRun{0x01C8, 0x01C8, 1, false},
    CaseRun{0x01CA, 0x01CA, 2, false},     CaseRun{0x01CB, 0x01DB, 1, true},
    CaseRun{0x01DE, 0x01EF, 1, true},      CaseRun{0x01F1, 0x01F1, 2, false},
    CaseRun{0x01F2, 0x01F4, 1, true},      CaseRun{0x01F6, 0x01F6, -97, false},
    CaseRun{0x01F7, 0x01F7, -56, false},   CaseRun{0x01F8, 0x021F, 1, true},
    CaseRun{0x0220, 0x0220, -130, false},  CaseRun{0x0222, 0x0233, 1, true},
    CaseRun{0x0386, 0x0386, 38, false},    CaseRun{0x0388, 0x038A, 37, false},
    CaseRun{0x038C, 0x038C, 64, false},    CaseRun{0x038E, 0x038F, 63, false},
    CaseRun{0x0391, 0x03A1, 32, false},    CaseRun{0x03A3, 0x03AB, 32, false},
    CaseRun{0x03CF, 0x03CF, 8, false},     CaseRun{0x03D8, 0x03EF, 1, true},
    CaseRun{0x03F4, 0x03F4, -60, false},   CaseRun{0x03F7, 0x03F7, 1, false},
    CaseRun{0x03F9, 0x03F9, -7, false},    CaseRun{0x03FA, 0x03FA, 1, false},
    CaseRun{0x03FD, 0x03FF, -130, false},  CaseRun{0x0400, 0x040F, 80, false},
    CaseRun{0x0410, 0x042F, 32, false},    CaseRun{0x0460, 0x0481, 1, true},
    CaseRun{0x048A, 0x04BF, 1, true},      CaseRun{0x04C0, 0x04C0, 15, false},
    CaseRun{0x04C1, 0x04CE, 1, true},      CaseRun{0x04D0, 0x052F, 1, true},
    CaseRun{0x0531, 0x0556, 48, false},    CaseRun{0x10A0, 0x10C5, 7264, false},
    CaseRun{0x10C7, 0x10C7, 7264, false},  CaseRun{0x10CD, 0x10CD, 7264, false},
    CaseRun{0x13A0, 0x13EF, 38864, false}, CaseRun{0x13F0, 0x13F5, 8, false},
    CaseRun{0x1E00, 0x1E95, 1, true},      CaseRun{0x1E9E, 0x1E9E, -7615, false},
    CaseRun{0x1EA0, 0x1EFF, 1, true},      CaseRun{0x1F08, 0x1F0F, -8, false},
    CaseRun{0x1F18, 0x1F1D, -8, false},    CaseRun{0x1F28, 0x1F2F, -8, false},
    CaseRun{0x1F38, 0x1F3F, -8, false},    CaseRun{0x1F48, 0x1F4D, -8, false},
    CaseRun{0x1F59, 0x1F59, -8, false},    CaseRun{0x1F5B, 0x1F5B, -8, false},
    CaseRun{0x1F5D, 0x1F5D, -8, false},    CaseRun{0x1F5F, 0x1F5F, -8, false},
    CaseRun{0x1F68, 0x1F6F, -8, false},    CaseRun{0x1F88, 0x1F8F, -8, false},
    CaseRun{0x1F98, 0x1F9F, -8, false},    CaseRun{0x1FA8, 0x1FAF, -8, false},
    CaseRun{0x1FB8, 0x1FB9, -8, false},    CaseRun{0x1FBA, 0x1FBB, -74, false},
    CaseRun{0x1FBC, 0x1FBC, -9, false},    CaseRun{0x1FC8, 0x1FCB, -86, false},
    CaseRun{0x1FCC, 0x1FCC, -9, false},    CaseRun{0x1FD8, 0x1FD9, -8, false},
    CaseRun{0x1FDA, 0x1FDB, -100, false},  CaseRun{0x1FE8, 0x1FE9, -8, false},
    CaseRun{0x1FEA, 0x1FEB, -112, false},  CaseRun{0x1FEC, 0x1FEC, -7, false},
    CaseRun{0x1FF8, 0x1FF9, -128, false},  CaseRun{0x1FFA, 0x1FFB, -126, false},
    CaseRun{0x1FFC, 0x1FFC, -9, false},    CaseRun{0x2126, 0x2126, -7517, false},
    CaseRun{0x212A, 0x212A, -8383, false}, CaseRun{0x212B, 0x212B, -8262, false},
    CaseRun{0x2132, 0x2132, 28, false},    CaseRun{0x2160, 0x216F, 16, false},
    CaseRun{0x2183, 0x2183, 1, false},     CaseRun{0x24B6, 0x24CF, 26, false},
    CaseRun{0x2C00, 0x2C2F, 48, false},    CaseRun{0x2C80, 0x2CE3, 1, true},
    CaseRun{0xA640, 0xA66D, 1, true},      CaseRun{0xA680, 0xA69B, 1, true},
    CaseRun{0xFF21, 0xFF3A, 32, false},    CaseRun{0x10400, 0x10427, 40, false},
    CaseRun{0x104B0, 0x104D3, 40, false},  CaseRun{0x10C80, 0x10CB2, 64, false},
    CaseRun{0x118A0, 0x118BF, 32, false},  CaseRun{0x1E900, 0x1E921, 34, false},
};

// Example: 0x0041 falls in the first run and gives 0x0041 + 32 = 0x0061. In the alternating run
// from 0x0100, 0x0100 gives 0x0101, while 0x0101 (odd distance 1) comes back as it is.
char32_t simple_lower(char32_t code_point) {
  for (const CaseRun& run : kCaseRuns) {
    if (code_point < run.first || code_point > run.last) continue;
    if (run.alternating && (code_point - run.first) % 2 != 0) return code_point;
    // The sum goes through int32_t so that a negative offset subtracts: 0x0178 with -121 gives
    // 0x00FF.
    return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + run.offset);
  }
  return code_point;
}

}  // namespace

// The tested values include 0x09 to 0x0D and 0x20, so ASCII tab, line feed and carriage return
// count as white space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Returns a view into the caller's buffer, not a copy. Text that is all white space gives an empty
// view, because begin reaches size and the backward loop never runs.
std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded d = decode_at(text, begin);
    if (!d.valid || !is_white_space(d.code_point)) break;
    begin += d.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // The last character starts at the nearest byte that is not a continuation byte.
    std::size_t start = end - 1;
    // Stepping back at most three bytes covers the longest (four-byte) sequence, and stopping at
    // begin keeps this scan out of the part the forward scan already passed.
    while (start > begin && end - start < 4 &&
           is_continuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    const Decoded d = decode_at(text, start);
    // The decode must end exactly at end. For "a\x80", start steps back to 'a', which decodes to
    // length 1, not 2, so trimming stops and the stray byte stays.
    if (!d.valid || start + d.length != end || !is_white_space(d.code_point)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// reserve is only a hint: 0x0130 grows from two bytes to three, and some mappings change the
// encoded length.
std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = decode_at(text, pos);
    if (!d.valid) {
      // d.length spans the whole ill-formed part, so it is copied as one block and decoding
      // resumes at the next byte that could start a sequence.
      out.append(text.substr(pos, d.length));
    } else if (d.code_point == 0x0130) {
      // Capital I with dot above lower-cases to two code points: i and a combining dot.
      out.append("i\xCC\x87");
    } else {
      utf8::append(out, simple_lower(d.code_point));
    }
    pos += d.length;
  }
  return out;
}

// Stops at the first ill-formed part; empty input counts as valid.
bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Decoded d = decode_at(bytes, pos);
    if (!d.valid) return false;
    pos += d.length;
  }
  return true;
}

// Each ill-formed part becomes one U+FFFD whatever its length: a text ending in "\xE2\x82"
// consumes both bytes as one part and gets a single replacement.
std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Decoded d = decode_at(bytes, pos);
    if (d.valid) {
      out.append(bytes.substr(pos, d.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    pos += d.length;
  }
  return out;
}

}  // namespace tuckbox
