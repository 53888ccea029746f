#include "services/base/text.h"
#include "services/base/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tuckbox {
namespace {

struct TrimCase {
  std::string input;
  std::string expected;
};

TEST(TrimWhiteSpace, RemovesEveryUnicodeWhiteSpaceCharacterFromBothEnds) {
  const TrimCase cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"  a b  ", "a b"},
      {"\xC2\x85\xC2\xA0x\xE1\x9A\x80", "x"},                      // U+0085, U+00A0, U+1680
      {"\xE2\x80\x80\xE2\x80\x8Ax\xE2\x80\xA8\xE2\x80\xA9", "x"},  // U+2000, U+200A, U+2028/9
      {"\xE2\x80\xAF\xE2\x81\x9Fx\xE3\x80\x80", "x"},              // U+202F, U+205F, U+3000
      {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},  // U+200B is not white space
      {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},                          // nor is the byte-order mark
      {"a\t \xC2\xA0z", "a\t \xC2\xA0z"},                          // inside stays
      {" \xFF ", "\xFF"},                                          // invalid bytes stop the trim
      {" \xC2", "\xC2"},                                           // a cut-off sequence too
      {"x\xA0", "x\xA0"},  // a lone continuation byte is not U+00A0
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(trim_white_space(input), expected) << "input: " << input;
  }
}

TEST(LowerCase, MapsLettersOfTheCommonScriptsAndLeavesTheRest) {
  const TrimCase cases[] = {
      {"SHELL:My Pictures", "shell:my pictures"},
      {"HTTPS://EXAMPLE.COM/Path", "https://example.com/path"},
      {"\xC3\x80\xC3\x89\xC3\x96\xC3\x9E\xC3\x97",
       "\xC3\xA0\xC3\xA9\xC3\xB6\xC3\xBE\xC3\x97"},              // ÀÉÖÞ× → àéöþ×
      {"\xC5\xB8\xC4\x80", "\xC3\xBF\xC4\x81"},                  // Ÿ → ÿ, Ā → ā
      {"\xCE\xA3\xCE\x91\xCE\x86", "\xCF\x83\xCE\xB1\xCE\xAC"},  // ΣΑΆ → σαά
      {"\xD0\x81\xD0\x96\xD0\xAF", "\xD1\x91\xD0\xB6\xD1\x8F"},  // ЁЖЯ → ёжя
      {"\xC4\xB0", "i\xCC\x87"},                                 // İ → i + combining dot
      {"\xE2\x84\xAA", "k"},                                     // Kelvin sign → k
      {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                          // full-width A → a
      {"A\xFF"
       "B",
       "a\xFF"
       "b"},  // invalid bytes copied
      {"already lower 123 _-:", "already lower 123 _-:"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(lower_case(input), expected) << "input: " << input;
  }
}

TEST(Utf8, ValidityFollowsTheStrictDefinition) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain ascii"));
  EXPECT_TRUE(is_valid_utf8("\xEF\xBB\xBF{}"));
  EXPECT_TRUE(is_valid_utf8("\xF0\x9F\x93\xA6 \xF4\x8F\xBF\xBF"));
  EXPECT_TRUE(is_valid_utf8(std::string("a\0b", 3)));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xE0\x80\xAF"));      // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xF0\x9F\x93"));      // cut off
  EXPECT_FALSE(is_valid_utf8("\x80"));
  EXPECT_FALSE(is_valid_utf8("caf\xE9"));  // Latin-1
}

TEST(Utf8, ReplacesEachMaximalIllFormedPartByOneReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(to_valid_utf8("caf\xE9"), "caf" + r);
  EXPECT_EQ(to_valid_utf8("a\xF0\x9F\x93z"), "a" + r + "z");  // one cut-off sequence, one mark
  EXPECT_EQ(to_valid_utf8("\xC0\xAF"), r + r);                // two bytes that start nothing
  EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), r + r + r);
  EXPECT_EQ(to_valid_utf8("ok \xF0\x9F\x93\xA6"), "ok \xF0\x9F\x93\xA6");
}

// The text form of file names that are not UTF-8: readable, one text per byte string, and back
// to the exact bytes.
TEST(LosslessText, EachNameHasOneFormThatGivesItsBytesBack) {
  const std::string m = "\xEF\xBF\xBD";  // the marker, U+FFFD
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"caf\xC3\xA9 \xF0\x9F\x93\xA6", "caf\xC3\xA9 \xF0\x9F\x93\xA6"},  // valid stays as it is
      {"caf\xE9.txt", "caf" + m + "E9.txt"},
      {"\xFF\xFE dir", m + "FF" + m + "FE dir"},
      {"a\xF0\x9F\x93z",
       "a" + m + "F0" + m + "9F" + m + "93z"},           // a cut-off sequence, byte by byte
      {"\xED\xA0\x80", m + "ED" + m + "A0" + m + "80"},  // an encoded surrogate
      // A real U+FFFD is doubled, so a name that spells an escape stays apart from the escape.
      {"caf" + m + "E9.txt", "caf" + m + m + "E9.txt"},
      {m + "\xE9", m + m + m + "E9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::lossless_text(c.bytes), c.text);
    EXPECT_TRUE(is_valid_utf8(c.text));
    const auto back = utf8::bytes_from_lossless_text(c.text);
    if (c.text == c.bytes) {
      EXPECT_FALSE(back.has_value());  // its own bytes
    } else {
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(*back, c.bytes);
    }
  }
}

TEST(LosslessText, TextsItNeverGivesAreNotReinterpreted) {
  const std::string m = "\xEF\xBF\xBD";
  for (const std::string& text : {
           "a" + m + "b",                // a marker with no escape after it
           "a" + m + "e9",               // lower-case digits are not the form
           "a" + m + "41",               // ASCII is never escaped
           "a" + m + "E",                // cut short
           "caf" + m + "C3" + m + "A9",  // escapes that spell valid UTF-8 ("é")
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(utf8::bytes_from_lossless_text(text), std::nullopt);
  }
}

}  // namespace
}  // namespace tuckbox
