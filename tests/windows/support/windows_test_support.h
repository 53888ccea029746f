#pragma once
// Fixtures of the Windows tests: private temporary folders, file helpers and the way to the
// command-line recorder built beside the tests.

#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "services/platform/file_ops.h"

namespace tuckbox::windows_test {

namespace fs = std::filesystem;

inline fs::path executable_folder() {
  wchar_t module[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH * 4);
  return fs::path(std::wstring(module, length)).parent_path();
}

inline fs::path recorder_program() { return executable_folder() / L"tuckbox-recorder.exe"; }

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    static int serial = 0;
    for (;;) {
      path_ = fs::path(base) / (L"tuckbox-win-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(++serial));
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
      if (GetLastError() != ERROR_ALREADY_EXISTS) {
        ADD_FAILURE() << "cannot create a temporary folder, error " << GetLastError();
        break;
      }
    }
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { (void)platform::remove_tree(path_); }

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline bool write_file(const fs::path& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

inline std::optional<std::string> read_file(const fs::path& path) {
  // Shared with writers too: a started child may still hold the file while it exits.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

inline bool entry_exists(const fs::path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool is_read_only(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

inline bool mark_read_only(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
}

// What the recorder wrote: its own path, the raw command line, then the C runtime's arguments.
struct Recording {
  std::wstring module;
  std::wstring command_line;
  std::vector<std::wstring> arguments;
};

// Waits for a started recorder to write its file. The wait only bounds a hung child; no
// assertion is made on how long it took.
inline std::optional<Recording> wait_for_recording(const fs::path& output) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!entry_exists(output)) {
    if (std::chrono::steady_clock::now() > give_up) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto bytes = read_file(output);
  if (!bytes || bytes->size() % sizeof(wchar_t) != 0) return std::nullopt;
  std::wstring text(bytes->size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), bytes->data(), bytes->size());
  std::vector<std::wstring> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L'\0', start)) != std::wstring::npos; start = end + 1) {
    fields.push_back(text.substr(start, end - start));
  }
  if (fields.size() < 2) return std::nullopt;
  Recording recording{fields[0], fields[1], {fields.begin() + 2, fields.end()}};
  return recording;
}

// Wine maps the Linux file system to drive Z:, so a build path from CMake is reachable there.
inline fs::path from_build_path(std::string path) {
  if (!path.empty() && path.front() == '/') {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    path = "Z:" + path;
  }
  return fs::path(path);
}

}  // namespace tuckbox::windows_test
