#pragma once
// Helpers of the tests of the Windows shell pieces and the program: pumping this thread's
// messages while waiting, finding windows, and running programs of the Linux side (xdotool, the
// drag source) that act on the tests' X display. Files and folders: windows_test_support.h.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "services/platform/wide_text_win32.h"
#include "tests/windows/support/windows_test_support.h"

namespace tuckbox::shell_test {

namespace fs = std::filesystem;

using windows_test::executable_folder;

inline void pump_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps this thread's messages until the condition holds or the limit passes; the condition's
// last answer.
template <typename Condition>
bool pump_until(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pump_messages();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return condition();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

inline void pump_for(std::chrono::milliseconds duration) {
  pump_until([] { return false; }, duration);
}

inline bool has_display() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

inline fs::path temporary_file(const wchar_t* prefix) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  GetTempFileNameW(folder, prefix, 0, name);
  return name;
}

// Starts a Windows program with its standard output going to a file. The process handle, or
// nullptr.
inline HANDLE start_program(const std::wstring& command_line, const fs::path& output) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION started{};
  std::wstring line = command_line;
  const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &started);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (!ok) return nullptr;
  CloseHandle(started.hThread);
  return started.hProcess;
}

// The file's bytes; a missing file reads as empty (a program that wrote nothing yet).
inline std::string read_file(const fs::path& path) {
  return windows_test::read_file(path).value_or(std::string());
}

struct ProgramRun {
  long exit_code = -1;  // -1: did not start or did not end in time
  std::string output;
};

// Runs a Windows program to its end, pumping messages meanwhile.
inline ProgramRun run_program(const std::wstring& command_line) {
  const fs::path output = temporary_file(L"out");
  ProgramRun run;
  if (const HANDLE process = start_program(command_line, output)) {
    pump_until([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; },
               std::chrono::seconds(60));
    DWORD code = 0;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code)) {
      run.exit_code = static_cast<long>(code);
    }
    CloseHandle(process);
  }
  run.output = read_file(output);
  DeleteFileW(output.c_str());
  return run;
}

// The Linux path of a file; Wine exports the conversion.
inline std::string unix_path(const fs::path& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* converted = convert ? convert(path.c_str()) : nullptr;
  if (!converted) return {};
  std::string text = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return text;
}

// Text as one word of a shell command.
inline std::string shell_word(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// Starts a shell script on the Linux side (xdotool, the drag source). Wine starts Linux programs
// without a process handle, so nothing here can wait for one directly. The script must not
// contain double quotes.
inline bool start_unix(const std::string& script) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  std::wstring line = L"/bin/sh -c \"" + platform::wide_from_utf8(script) + L"\"";
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started);
}

// Runs a shell script on the Linux side to its end, pumping messages meanwhile (it may act on
// our windows): its exit status and output. The end shows as a file that the script writes last.
inline ProgramRun run_unix(const std::string& script,
                           std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const fs::path output = temporary_file(L"out");
  const fs::path status = temporary_file(L"sts");
  DeleteFileW(status.c_str());
  const std::string unix_status = unix_path(status);
  ProgramRun run;
  if (start_unix("(" + script + ") >" + shell_word(unix_path(output)) + " 2>&1; echo $? >" +
                 shell_word(unix_status + ".part") + "; mv " + shell_word(unix_status + ".part") +
                 " " + shell_word(unix_status))) {
    if (pump_until([&] { return GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   limit)) {
      run.exit_code = std::stol("0" + read_file(status));
    }
  }
  run.output = read_file(output);
  DeleteFileW(output.c_str());
  DeleteFileW(status.c_str());
  return run;
}

inline ProgramRun xdotool(const std::string& arguments) { return run_unix("xdotool " + arguments); }

}  // namespace tuckbox::shell_test
