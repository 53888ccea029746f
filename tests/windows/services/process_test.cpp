// Starting programs on Windows: the search order, the command line the child receives, and
// the failures that have no system code.

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/platform/platform.h"
#include "services/platform/process_win32.h"
#include "services/platform/wide_text_win32.h"
#include "services/platform/windows_start.h"
#include "tests/windows/support/windows_test_support.h"

namespace tuckbox::platform {
namespace {

using windows_test::entry_exists;
using windows_test::executable_folder;
using windows_test::recorder_program;
using windows_test::Recording;
using windows_test::TempFolder;
using windows_test::wait_for_recording;

// Passed by bare name, so start_program has to search for it; the search is expected to find the
// copy that recorder_program() names.
constexpr const char* kRecorder = "tuckbox-recorder.exe";

// Sets an environment variable for the rest of the test and restores it afterwards.
class ScopedVariable {
 public:
  // GetEnvironmentVariableW returns 0 for an unset variable and the needed size, 32768 or more
  // here, when the value does not fit; only a value that fit is saved, so for an unset variable
  // saved_ stays empty and the destructor removes the variable again.
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    if (length > 0 && length < 32768) saved_ = std::wstring(buffer, length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  // Not copyable: each copy's destructor would restore the saved value again.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  // A null value makes SetEnvironmentVariableW delete the variable, which undoes a set that had
  // nothing to restore.
  ~ScopedVariable() { SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }

 private:
  // Not owned; every caller here passes a string literal, which outlives the object.
  const wchar_t* name_;
  std::optional<std::wstring> saved_;
};

// PATH as it stands, or empty when it is unset or too long for the buffer; tests append it after
// their own entries so the usual folders stay searchable.
std::wstring current_path_variable() {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(L"PATH", buffer, 32768);
  return length > 0 && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

// Each test gets its own temporary folder and points the recorder at a record file inside it
// through TUCKBOX_RECORDER_OUTPUT.
class StartProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests start this program, so a missing copy fails here at once, printing the expected
    // path.
    ASSERT_TRUE(entry_exists(recorder_program())) << path_text(recorder_program());
    output_ = temp_ / L"record.bin";
    // Held in an optional so it can be set here, once output_ is known; members are destroyed in
    // reverse order, so the variable is restored before temp_ goes away.
    output_variable_.emplace(L"TUCKBOX_RECORDER_OUTPUT", output_.native());
  }

  // Starts `program` and waits for the recorder to say where it ran from and what it got.
  Recording run(const std::string& program, const std::vector<std::string>& arguments) {
    // A failed start returns an empty Recording, so the caller's comparisons fail instead of
    // waiting for a record that never comes.
    const Status started = start_program(program, arguments);
    EXPECT_TRUE(started.ok()) << started.error();
    if (!started.ok()) return {};
    auto recording = wait_for_recording(output_);
    EXPECT_TRUE(recording.has_value()) << "the started program wrote no record";
    // Removing the record lets a second run in the same test wait for a new one rather than read
    // the old file.
    DeleteFileW(output_.c_str());
    return recording.value_or(Recording{});
  }

  // Puts a copy of the recorder into `folder` under `name`.
  static void place_recorder(const fs::path& folder, const std::wstring& name) {
    // FALSE lets the copy replace a file already there under that name.
    ASSERT_TRUE(CopyFileW(recorder_program().c_str(), (folder / name).c_str(), FALSE))
        << GetLastError();
  }

  TempFolder temp_;
  fs::path output_;
  std::optional<ScopedVariable> output_variable_;
};

TEST_F(StartProgram, ChildReceivesTheQuotedCommandLineAndSplitsItBack) {
  // Each argument tests one quoting rule: a trailing backslash, an empty argument, a tab, embedded
  // quotes, backslashes before a quote, a UNC path, multi-byte UTF-8 and characters that cmd
  // treats specially.
  const std::vector<std::string> arguments = {
      "url.dll,FileProtocolHandler",
      "C:\\Users\\Ann Lee\\My Files\\",
      "",
      "tab\there",
      "say \"hi\"",
      "back\\\\\"slash",
      "\\\\server\\share\\a b",
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
      "& | ^ % < > !",
  };
  const Recording recording = run(kRecorder, arguments);
  // The child's raw command line must be exactly what windows_command_line builds, widened from
  // UTF-8.
  EXPECT_EQ(recording.command_line, wide_from_utf8(windows_command_line(kRecorder, arguments)));
  // Counts are checked first, so the loop below never indexes past the child's list.
  ASSERT_EQ(recording.arguments.size(), arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    EXPECT_EQ(recording.arguments[i], wide_from_utf8(arguments[i])) << arguments[i];
  }
  // The command line names the program by its bare name; the file started is the full path.
  EXPECT_EQ(recording.command_line.rfind(L"\"tuckbox-recorder.exe\"", 0), 0u);
}

TEST_F(StartProgram, TheExecutablesFolderComesBeforePath) {
  const fs::path on_path = temp_ / L"on-path";
  ASSERT_TRUE(CreateDirectoryW(on_path.c_str(), nullptr));
  place_recorder(on_path, L"tuckbox-recorder.exe");
  // A second recorder put first on PATH must still lose to the copy that recorder_program() names.
  const ScopedVariable path(L"PATH", on_path.native() + L";" + current_path_variable());

  const Recording recording = run(kRecorder, {});
  // lstrcmpiW because Windows paths compare without regard to letter case; module is where the
  // child really ran from.
  EXPECT_EQ(lstrcmpiW(recording.module.c_str(), recorder_program().c_str()), 0)
      << utf8_from_wide(recording.module);
}

TEST_F(StartProgram, AProgramOnlyOnPathIsFoundThere) {
  const fs::path on_path = temp_ / L"on path";  // a folder with a space, quoted in PATH
  ASSERT_TRUE(CreateDirectoryW(on_path.c_str(), nullptr));
  place_recorder(on_path, L"tuckbox-path-only.exe");
  // A relative entry, an empty entry and a quoted folder come first: the first two must be passed
  // over and the quotes stripped for the program to be found.
  const ScopedVariable path(
      L"PATH", L"relative-entry;;\"" + on_path.native() + L"\";" + current_path_variable());

  const Recording recording = run("tuckbox-path-only.exe", {"x"});
  EXPECT_EQ(lstrcmpiW(recording.module.c_str(), (on_path / L"tuckbox-path-only.exe").c_str()), 0)
      << utf8_from_wide(recording.module);
}

TEST_F(StartProgram, TheCurrentFolderIsNeverSearched) {
  place_recorder(temp_.path(), L"tuckbox-cwd-only.exe");
  wchar_t previous[MAX_PATH * 2];
  GetCurrentDirectoryW(MAX_PATH * 2, previous);
  // The copy now sits only in the current folder.
  ASSERT_TRUE(SetCurrentDirectoryW(temp_.path().c_str()));
  // Not even through a PATH entry that means the current folder.
  const ScopedVariable path(L"PATH", L".;" + current_path_variable());
  const Status started = start_program("tuckbox-cwd-only.exe", {});
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // process in the temporary folder.
  SetCurrentDirectoryW(previous);
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "program not found");
  // No record file shows that the program was not started at all.
  EXPECT_FALSE(entry_exists(output_));
}

TEST_F(StartProgram, SystemProgramsAreFoundInTheSystemFolder) {
  // cmd.exe lives only in the system folder; with PATH empty it is still found there.
  const ScopedVariable path(L"PATH", L"");
  const Status started = start_program("cmd.exe", {"/c", "exit", "0"});
  EXPECT_TRUE(started.ok()) << started.error();
}

TEST_F(StartProgram, ChildInheritsTheStandardHandles) {
  const fs::path captured = temp_ / L"stdout.txt";
  const HANDLE file =
      CreateFileW(captured.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  // The child inherits this handle as its standard output, so what it prints lands in the file.
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  run(kRecorder, {});
  // Put back before closing, so nothing later writes to a closed handle.
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(file);
  // The line the recorder prints on its standard output.
  EXPECT_EQ(windows_test::read_file(captured), "recorder was here\n");
}

TEST(StartProgramFailures, HaveTheirFixedTexts) {
  EXPECT_EQ(start_program("tuckbox-no-such-program.exe", {}).error(), "program not found");
  // Built with an explicit length: a plain literal would end at the NUL and the argument would be
  // just "b".
  EXPECT_EQ(start_program("cmd.exe", {"a", std::string("b\0c", 3)}).error(),
            "nul byte found in provided data");
  // The same for the program name: eight characters, with the NUL fourth.
  EXPECT_EQ(start_program(std::string("cmd\0.exe", 8), {}).error(),
            "nul byte found in provided data");
  // A folder or a path is never looked up as a program name.
  EXPECT_EQ(start_program("C:\\windows\\system32\\cmd.exe", {}).error(), "program not found");
}

TEST(StartProgramFailures, AFileThatIsNoProgramGivesTheSystemsError) {
  TempFolder temp;
  // Named .exe but holding text, so the search finds it and only the system refuses to run it.
  const fs::path not_a_program = temp / L"tuckbox-not-a-program.exe";
  ASSERT_TRUE(windows_test::write_file(not_a_program, "plain text, not a program"));
  // PATH holds only this folder, so the search ends at the text file.
  const ScopedVariable path(L"PATH", temp.path().native());
  const Status started = start_program("tuckbox-not-a-program.exe", {});
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error(), "program not found");
  // 193 is ERROR_BAD_EXE_FORMAT; the message comes from the system, not from one of the fixed
  // texts.
  EXPECT_NE(started.error().find(" (os error 193)"), std::string::npos) << started.error();
}

// The quoting rules against the system's own reader of command lines.
TEST(CommandLine, CommandLineToArgvWGivesBackEveryArgument) {
  // Edge cases for quoting: no arguments, empty ones, trailing backslashes with and without
  // spaces, quotes after runs of backslashes, UNC paths and UTF-8 beyond ASCII.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"plain"},
      {"two words", "tab\tinside"},
      {"C:\\dir\\"},
      {"C:\\dir with space\\"},
      {"C:\\dir with space\\\\"},
      {"\"", "\"\"", "a\"b", "a\\\"b", "a\\\\\"b"},
      {"\\\\server\\share\\x y", "/select,C:\\A B\\c.txt"},
      {"", "", "x"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80 smile", "caf\xC3\xA9"},
  };
  for (const auto& arguments : cases) {
    const std::wstring line = wide_from_utf8(windows_command_line("explorer.exe", arguments));
    int count = 0;
    // CommandLineToArgvW returns one allocation holding the array and its strings; it is copied
    // into parsed and then freed with LocalFree.
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(argv, nullptr);
    std::vector<std::wstring> parsed(argv, argv + count);
    LocalFree(argv);
    // One more than the arguments, since argv[0] is the program name.
    ASSERT_EQ(parsed.size(), arguments.size() + 1) << utf8_from_wide(line);
    EXPECT_EQ(parsed[0], L"explorer.exe");
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      EXPECT_EQ(parsed[i + 1], wide_from_utf8(arguments[i])) << utf8_from_wide(line);
    }
  }
}

}  // namespace
}  // namespace tuckbox::platform
