#pragma once
// The Windows program as a process, for the tests that start it: run it with its own
// environment, find its windows, wait for what it does.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/shared/window_place.h"
#include "services/config_store.h"
#include "tests/windows/support/windows_test_support.h"

namespace tuckbox::app_test {

namespace fs = std::filesystem;
using windows_test::TempFolder;

struct Finished {
  DWORD exit_code = 0;
  std::string error_output;
};

// The windows of a process; the test drives the message box through them.
inline std::vector<HWND> windows_of(DWORD process) {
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

inline std::wstring text_of_children(HWND window) {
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

// Starts the program with extra environment variables (and arguments after its name) and its
// standard error in a file. When
// on_dialog is given, it is called with the first dialog window (class #32770) the program
// shows; while_running is called once the process has started. Fails the test and ends the
// program after a minute.
inline Finished run_program(
    const fs::path& program, const std::vector<std::pair<std::wstring, std::wstring>>& variables,
    const TempFolder& temp, const std::function<void(HWND)>& on_dialog = {},
    const std::function<void(const PROCESS_INFORMATION&)>& while_running = {},
    const std::wstring& arguments = {}) {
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
  if (!arguments.empty()) command_line += L" " + arguments;
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  CloseHandle(error_file);
  for (const auto& variable : variables) SetEnvironmentVariableW(variable.first.c_str(), nullptr);
  Finished finished;
  if (!started) {
    ADD_FAILURE() << "could not start " << program << ", error " << GetLastError();
    return finished;
  }
  if (while_running) while_running(process);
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

// Pumps this thread's messages until the condition holds or ten seconds pass.
template <typename Condition>
bool wait_for(Condition condition) {
  for (int waited = 0; waited < 500; ++waited) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (condition()) return true;
    Sleep(20);
  }
  return condition();
}

inline HWND main_window_of(DWORD process) {
  HWND found = nullptr;
  wait_for([&] {
    for (HWND window : windows_of(process)) {
      wchar_t class_name[64];
      GetClassNameW(window, class_name, 64);
      if (std::wstring(class_name) == L"TuckboxMainWindow") found = window;
    }
    return found != nullptr;
  });
  return found;
}

// The program tests share the Wine prefix's config folder, where the program keeps the place its
// window was left: a test that moves the window, or needs it where a first start puts it, holds
// one of these, which takes the place file away and puts back whatever was there afterwards.
class PlaceFile {
 public:
  PlaceFile() {
    auto folder = resolve_config_dir();
    if (!folder) {
      ADD_FAILURE() << folder.error();
      return;
    }
    path_ = folder.value() / std::string(kWindowPlaceFileName);
    before_ = windows_test::read_file(path_);
    DeleteFileW(path_.c_str());
  }
  ~PlaceFile() {
    if (before_) {
      (void)windows_test::write_file(path_, *before_);
    } else if (!path_.empty()) {
      DeleteFileW(path_.c_str());
    }
  }
  PlaceFile(const PlaceFile&) = delete;
  PlaceFile& operator=(const PlaceFile&) = delete;

  std::optional<WindowPlace> read() const {
    const auto text = windows_test::read_file(path_);
    return text ? parse_window_place(*text) : std::nullopt;
  }
  void write(const WindowPlace& place) const {
    ASSERT_TRUE(windows_test::write_file(path_, window_place_text(place)));
  }

 private:
  fs::path path_;
  std::optional<std::string> before_;
};

// Wine draws windows through X: test-windows.sh gives it a private X server.
inline bool have_display() { return GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0; }

}  // namespace tuckbox::app_test
