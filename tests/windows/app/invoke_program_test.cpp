// tuckbox-invoke.exe as a program: its arguments reach the commands as UTF-8, whatever the
// system's legacy code page (the manifest selects UTF-8 for the narrow interfaces).

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/platform/platform.h"
#include "services/platform/wide_text_win32.h"
#include "services/platform/windows_start.h"
#include "tests/windows/support/windows_test_support.h"

namespace {

namespace fs = std::filesystem;

using tuckbox::windows_test::entry_exists;
using tuckbox::windows_test::TempFolder;

// Runs the program with the arguments and answers its exit code (or -1 when it cannot start).
int run_invoke(const std::vector<std::string>& arguments) {
  const fs::path program = tuckbox::windows_test::from_build_path(TUCKBOX_RESOURCE_PROGRAM);
  std::wstring line = tuckbox::platform::wide_from_utf8(
      tuckbox::platform::windows_command_line(tuckbox::platform::path_text(program), arguments));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &started)) {
    return -1;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return static_cast<int>(code);
}

TEST(InvokeProgram, UnicodeArgumentsReachTheCommandUnchanged) {
  TempFolder temp;
  const std::wstring name = L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F4E6.txt";
  ASSERT_TRUE(tuckbox::windows_test::write_file(temp / name, "content"));
  const std::string source = tuckbox::platform::path_text(temp / name);
  const std::string destination = tuckbox::platform::path_text(temp / L"\u00e9t\u00e9");
  const std::string args =
      R"({"source":")" + source + R"(","destinationDir":")" + destination + R"("})";
  // Backslashes must be escaped inside the JSON text.
  std::string json;
  for (const char c : args) {
    if (c == '\\') json += '\\';
    json += c;
  }
  ASSERT_EQ(run_invoke({"copy_to_folder", json}), 0) << json;
  EXPECT_TRUE(entry_exists(temp / L"\u00e9t\u00e9" / name));
  EXPECT_TRUE(entry_exists(temp / name));
}

}  // namespace
