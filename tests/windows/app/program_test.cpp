// The Windows program as a process: the test build answers scripted page requests through the
// real bridge (stand-in document host); the released program without a WebView2 runtime says
// so on standard error and in a message box, and exits non-zero.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "tests/windows/windows_test_support.h"

namespace tuckbox {
namespace {

using windows_test::TempFolder;
using nlohmann::json;
namespace fs = std::filesystem;

struct Finished {
  DWORD exit_code = 0;
  std::string error_output;
};

// The windows of a process; the test drives the message box through them.
std::vector<HWND> windows_of(DWORD process) {
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.process && IsWindowVisible(window)) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring text_of_children(HWND window) {
  std::wstring text;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t buffer[2048];
        const int length = GetWindowTextW(child, buffer, 2048);
        reinterpret_cast<std::wstring*>(data)
            ->append(buffer, static_cast<size_t>(length))
            .append(L"\n");
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// Starts the program with extra environment variables and its standard error in a file. When
// on_dialog is given, it is called with the first dialog window (class #32770) the program
// shows. Fails the test and ends the program after a minute.
Finished run_program(const fs::path& program,
                     const std::vector<std::pair<std::wstring, std::wstring>>& variables,
                     const TempFolder& temp, const std::function<void(HWND)>& on_dialog = {}) {
  for (const auto& [name, value] : variables) SetEnvironmentVariableW(name.c_str(), value.c_str());
  const fs::path error_path = temp / L"stderr.txt";
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE error_file = CreateFileW(error_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = error_file;
  PROCESS_INFORMATION process{};
  std::wstring command_line = L"\"" + program.wstring() + L"\"";
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  CloseHandle(error_file);
  for (const auto& variable : variables) SetEnvironmentVariableW(variable.first.c_str(), nullptr);
  Finished finished;
  if (!started) {
    ADD_FAILURE() << "could not start " << program << ", error " << GetLastError();
    return finished;
  }
  bool dialog_seen = false;
  for (int waited = 0; WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT; ++waited) {
    if (on_dialog && !dialog_seen) {
      for (HWND window : windows_of(process.dwProcessId)) {
        wchar_t class_name[64];
        GetClassNameW(window, class_name, 64);
        if (std::wstring(class_name) != L"#32770") continue;
        dialog_seen = true;
        on_dialog(window);
        break;
      }
    }
    if (waited == 600) {
      ADD_FAILURE() << program << " did not end within a minute";
      TerminateProcess(process.hProcess, 99);
    }
  }
  GetExitCodeProcess(process.hProcess, &finished.exit_code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  finished.error_output = windows_test::read_file(error_path).value_or("");
  if (on_dialog && !dialog_seen) ADD_FAILURE() << "no message box was shown";
  return finished;
}

// Wine draws windows through X: test-windows.sh gives it a private X server.
bool have_display() { return GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0; }

TEST(Program, WithoutWebViewRuntimeSaysSoOnStandardErrorAndInAMessageBoxAndFails) {
  if (std::string(TUCKBOX_PROGRAM).empty())
    GTEST_SKIP() << "tuckbox.exe was not built (no WebView2 SDK)";
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  std::wstring box_text;
  const Finished finished =
      run_program(windows_test::from_build_path(TUCKBOX_PROGRAM), {}, temp, [&](HWND dialog) {
        Sleep(200);  // let the box fill in its text
        box_text = text_of_children(dialog);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      });
  EXPECT_EQ(finished.error_output,
            "Failed to setup app: Could not find the webview runtime, make sure it is installed\n");
  EXPECT_NE(finished.exit_code, 0u);
  EXPECT_NE(box_text.find(L"Could not find the webview runtime, make sure it is installed"),
            std::wstring::npos)
      << std::string(box_text.begin(), box_text.end());
  EXPECT_NE(box_text.find(L"https://developer.microsoft.com/microsoft-edge/webview2/"),
            std::wstring::npos);
}

TEST(Program, AnswersPageRequestsInOrderThroughTheBridgeOutsideDocumentEvents) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  fs::create_directories(temp / L"from");
  fs::create_directories(temp / L"to \u00e9t\u00e9");
  ASSERT_TRUE(windows_test::write_file(temp / L"from" / L"note.txt", "hello"));
  const auto utf8 = [](const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
  };

  const struct {
    json line;
    json reply;  // without the id, which is the line's own
  } cases[] = {
      {{{"message", {{"id", 1}, {"command", "plugin:app|version"}}}},
       {{"ok", true}, {"value", "0.1.18"}}},
      {{{"message", {{"id", 2}, {"command", "frobnicate"}}}},
       {{"ok", false}, {"value", "Command frobnicate not found"}}},
      {{{"message", {{"id", 3}, {"command", "plugin:window|maximize"}}}},
       {{"ok", false}, {"value", "Command plugin:window|maximize not allowed by ACL"}}},
      {{{"message",
         {{"id", 4},
          {"command", "copy_to_folder"},
          {"args",
           {{"source", utf8(temp / L"from" / L"note.txt")},
            {"destinationDir", utf8(temp / L"to \u00e9t\u00e9")}}}}}},
       {{"ok", true}, {"value", utf8(temp / L"to \u00e9t\u00e9" / L"note.txt")}}},
      {{{"message", {{"id", 5}, {"command", "set_always_on_top"}, {"args", {{"enabled", true}}}}}},
       {{"ok", true}, {"value", nullptr}}},
      {{{"message", {{"id", 6}, {"command", "plugin:window|is_always_on_top"}}}},
       {{"ok", true}, {"value", true}}},
      {{{"message", {{"id", 7}, {"command", "hide_window"}}}}, {{"ok", true}, {"value", nullptr}}},
      {{{"message", {{"id", 8}, {"command", "plugin:window|is_visible"}}}},
       {{"ok", true}, {"value", false}}},
      {{{"message", {{"id", 9}, {"command", "plugin:app|version"}}},
        {"source", "https://elsewhere.example/"}},
       {{"ok", false}, {"value", "this page may not use the Tuckbox host"}}},
      {{{"message", {{"id", 10}, {"args", json::object()}}}},
       {{"ok", false}, {"value", "malformed request"}}},
      {{{"message",
         {{"id", 11},
          {"command", "plugin:event|listen"},
          {"args", {{"event", "e"}, {"handler", 4}}}}}},
       {{"ok", true}, {"value", 4}}},
  };
  std::string requests;
  std::string expected;
  for (const auto& c : cases) {
    requests += c.line.dump() + "\n";
    json reply = {{"tuckboxReply", c.line["message"]["id"]}};
    reply.update(c.reply);
    expected += reply.dump() + "\n";
  }
  ASSERT_TRUE(windows_test::write_file(temp / L"requests.jsonl", requests));

  const Finished finished =
      run_program(windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
                  {{L"TUCKBOX_TEST_REQUESTS", (temp / L"requests.jsonl").wstring()},
                   {L"TUCKBOX_TEST_REPLIES", (temp / L"replies.jsonl").wstring()}},
                  temp);
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  // Replies are compared as JSON values line by line: key order is the host's.
  std::string replies = windows_test::read_file(temp / L"replies.jsonl").value_or("");
  std::string normalised;
  for (size_t start = 0; start < replies.size();) {
    const size_t end = replies.find('\n', start);
    normalised += json::parse(replies.substr(start, end - start)).dump() + "\n";
    start = end == std::string::npos ? replies.size() : end + 1;
  }
  EXPECT_EQ(normalised, expected);
  EXPECT_TRUE(fs::exists(temp / L"to \u00e9t\u00e9" / L"note.txt"));
}

// The window lends the shortcut to the command: registered, refused in the user's words, removed.
TEST(Program, RegistersTheGlobalShortcutForItsWindow) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  const auto request = [](int id, const char* shortcut) {
    return json{{"message",
                 {{"id", id},
                  {"command", "set_global_shortcut"},
                  {"args", {{"shortcut", shortcut}}}}}}
               .dump() +
           "\n";
  };
  ASSERT_TRUE(windows_test::write_file(
      temp / L"requests.jsonl",
      request(1, "Ctrl+Alt+F11") + request(2, "Shift+T") + request(3, "")));
  const Finished finished =
      run_program(windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
                  {{L"TUCKBOX_TEST_REQUESTS", (temp / L"requests.jsonl").wstring()},
                   {L"TUCKBOX_TEST_REPLIES", (temp / L"replies.jsonl").wstring()}},
                  temp);
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  std::vector<json> replies;
  const std::string text = windows_test::read_file(temp / L"replies.jsonl").value_or("");
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    replies.push_back(json::parse(text.substr(start, end - start)));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  ASSERT_EQ(replies.size(), 3u) << text;
  EXPECT_EQ(replies[0]["value"], nullptr);
  EXPECT_EQ(replies[1]["value"],
            "Could not set the global shortcut: \"Shift+T\" needs Ctrl, Alt or Super");
  EXPECT_EQ(replies[2]["value"], nullptr);
}

}  // namespace
}  // namespace tuckbox
