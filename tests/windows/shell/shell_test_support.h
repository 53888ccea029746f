#pragma once
// Helpers of the tests of the Windows shell pieces: pumping this thread's messages while waiting,
// finding windows, and running programs of the Linux side (xdotool, the drag source) that act
// on the tests' X display.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tuckbox::shell_test {

namespace fs = std::filesystem;

inline fs::path executable_folder() {
  wchar_t module[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH * 4);
  return fs::path(std::wstring(module, length)).parent_path();
}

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

// Starts a program (a Linux one by its absolute path works too: Wine runs it directly) with
// its standard output going to a file. The process handle, or nullptr.
inline HANDLE start_program(const std::wstring& command_line, const fs::path& output) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION started{};
  std::wstring line = command_line;
  const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &started);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (!ok) return nullptr;
  CloseHandle(started.hThread);
  return started.hProcess;
}

inline std::string read_file(const fs::path& path) {
  std::string bytes;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Waits for the process while pumping messages (the program may act on our windows); its
// exit code, or -1 when it did not end in time or could not start.
inline long finish_program(HANDLE process, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  if (!process) return -1;
  pump_until([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, limit);
  DWORD code = 0;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return ended ? static_cast<long>(code) : -1;
}

// Runs a program to its end; its exit code and standard output.
struct ProgramRun {
  long exit_code = -1;
  std::string output;
};
inline ProgramRun run_program(const std::wstring& command_line) {
  const fs::path output = temporary_file(L"out");
  ProgramRun run;
  run.exit_code = finish_program(start_program(command_line, output));
  run.output = read_file(output);
  DeleteFileW(output.c_str());
  return run;
}

inline ProgramRun xdotool(const std::wstring& arguments) { return run_program(L"/usr/bin/xdotool " + arguments); }

}  // namespace tuckbox::shell_test
