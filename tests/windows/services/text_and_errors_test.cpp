// Path text, system error text and known folders on Windows.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/platform/platform.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::platform {
namespace {

// One conversion case: UTF-16 text and the UTF-8 it must map to.
struct WideCase {
  std::wstring wide;
  std::string utf8;
};

TEST(WideText, UnpairedSurrogatesBecomeOneReplacementCharacterEach) {
  // U+FFFD, bytes EF BF BD, replaces each unpaired surrogate; a high surrogate pairs only with a
  // low one right after it, so in the last case the first D800 is lone and the next two form a
  // pair.
  const WideCase cases[] = {
      {L"plain", "plain"},
      {L"Gr\u00fc\u00dfe \u65e5\u672c",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE6\x97\xA5\xE6\x9C\xAC"},
      {std::wstring{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},  // a pair: one emoji
      {std::wstring{L'a', 0xD800, L'b'},
       "a\xEF\xBF\xBD"
       "b"},  // lone high
      {std::wstring{L'a', 0xDC00, L'b'},
       "a\xEF\xBF\xBD"
       "b"},                                                                   // lone low
      {std::wstring{L'a', 0xD800}, "a\xEF\xBF\xBD"},                           // high at the end
      {std::wstring{0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},              // reversed pair
      {std::wstring{0xD800, 0xD800, 0xDC00}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},  // lone, then pair
  };
  for (const auto& [wide, utf8] : cases) {
    EXPECT_EQ(utf8_from_wide(wide), utf8);
    // path_text must apply the same replacement rule as utf8_from_wide.
    EXPECT_EQ(path_text(fs::path(wide)), utf8);
  }
}

TEST(WideText, Utf8RoundTripsAndInvalidBytesBecomeReplacementCharacters) {
  // Valid text survives both the plain and the path conversions unchanged.
  const std::string valid = "C:\\Users\\J\xC3\xB6rg\\\xF0\x9F\x93\x81 f\xC3\xA9";
  EXPECT_EQ(utf8_from_wide(wide_from_utf8(valid)), valid);
  EXPECT_EQ(path_text(path_from_text(valid)), valid);

  // Per these cases, each byte that can never be valid gives one replacement character, while a
  // sequence cut short gives just one.
  const WideCase invalid[] = {
      {L"a\uFFFDb",
       "a\xFF"
       "b"},
      {L"\uFFFD\uFFFD", "\xC0\xAF"},            // overlong slash: two bad bytes
      {L"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"},  // an encoded surrogate is not text
      {L"x\uFFFD", "x\xE6\x97"},                // truncated sequence at the end
      {L"\uFFFDy", "\xE6\x97y"},                // truncated sequence before text
  };
  for (const auto& [wide, utf8] : invalid) EXPECT_EQ(wide_from_utf8(utf8), wide) << utf8;
}

// "<message> (os error N)": a message without trailing white space, then the code.
void expect_system_error_form(const std::string& text, int code) {
  // The code's suffix is split off, and the rest must be a single, trimmed, nonempty line.
  const std::string suffix = " (os error " + std::to_string(code) + ")";
  // Being longer than the suffix guarantees a nonempty message, so back() below is valid; an
  // ASSERT here only leaves this helper.
  ASSERT_GT(text.size(), suffix.size()) << text;
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << text;
  const std::string message = text.substr(0, text.size() - suffix.size());
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(message.back(), ' ') << text;
  EXPECT_NE(message.back(), '\t') << text;
}

TEST(SystemErrorText, IsTheSystemMessageWithoutLineBreakThenTheCode) {
  // Common codes, each with a system message.
  for (const int code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                         ERROR_ALREADY_EXISTS, ERROR_DIRECTORY, ERROR_BAD_EXE_FORMAT}) {
    // Labels any failure with the code being checked.
    SCOPED_TRACE(code);
    expect_system_error_form(system_error_text(code), code);
  }
}

TEST(SystemErrorText, MatchesFormatMessageForTheSameCode) {
  wchar_t buffer[512];
  // The system's message is compared after its trailing white space, such as the closing line
  // break, is cut.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 512, nullptr);
  ASSERT_GT(length, 0u);
  std::wstring message(buffer, length);
  while (!message.empty() && iswspace(message.back())) message.pop_back();
  // ERROR_FILE_NOT_FOUND is 2, hence the suffix.
  EXPECT_EQ(system_error_text(ERROR_FILE_NOT_FOUND), utf8_from_wide(message) + " (os error 2)");
}

TEST(SystemErrorText, CodeWithoutMessageStillNamesTheCode) {
  // A made-up code with no system message must still produce the same form.
  expect_system_error_form(system_error_text(0x3FFFFFFF), 0x3FFFFFFF);
}

TEST(SystemErrorText, LastErrorCodeIsTheFailedCallsCode) {
  const fs::path missing = L"C:\\tuckbox-no-such-folder\\no-such-file.txt";
  // The folder part is missing, so the call fails with ERROR_PATH_NOT_FOUND rather than
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  // Read right after the failing call, before another call can change the thread's last error.
  EXPECT_EQ(last_error_code(), ERROR_PATH_NOT_FOUND);
}

TEST(KnownFolders, AreAbsoluteExistingFoldersOfTheUser) {
  // Only the profile is checked to be an existing folder; the others must be absolute and
  // distinct.
  const auto profile = known_folder(KnownFolder::Profile);
  ASSERT_TRUE(profile.has_value());
  EXPECT_TRUE(profile->is_absolute());
  EXPECT_EQ(path_kind(*profile), PathKind::Folder);
  std::vector<fs::path> seen{*profile};
  for (const auto which :
       {KnownFolder::RoamingAppData, KnownFolder::Documents, KnownFolder::Desktop}) {
    const auto folder = known_folder(which);
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->is_absolute()) << path_text(*folder);
    // Four different folders: a mixed-up folder id would show here.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), *folder), seen.end()) << path_text(*folder);
    seen.push_back(*folder);
  }
}

TEST(KnownFolders, RoamingAppDataIsWhatTheShellNamesAppData) {
  wchar_t app_data[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", app_data, MAX_PATH * 2);
  // Zero means unset or empty, and there is nothing to compare with.
  if (length == 0) GTEST_SKIP() << "APPDATA is not set in this environment";
  // The returned path must equal the variable's value exactly, with no added or removed trailing
  // separator.
  EXPECT_EQ(known_folder(KnownFolder::RoamingAppData), fs::path(std::wstring(app_data, length)));
}

}  // namespace
}  // namespace tuckbox::platform
