// Starting a Windows program: found by its bare name in a fixed list of folders (never the
// current folder, so a file planted there cannot stand in for a system program), started
// directly with CreateProcessW with the host's environment, current folder and standard
// handles, never waited for.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "services/platform/platform.h"
#include "services/platform/process.h"
#include "services/platform/process_win32.h"
#include "services/platform/wide_text_win32.h"
#include "services/platform/windows_start.h"

namespace tuckbox::platform {
namespace {

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Calls a Win32 "fill this buffer" function until the buffer is big enough.
template <typename Fill>
std::optional<std::wstring> fetch_text(Fill fill) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
  return std::nullopt;
}

std::optional<fs::path> executable_folder() {
  // GetModuleFileNameW truncates (and answers the buffer size) when the buffer is too small.
  const auto file = fetch_text([](wchar_t* data, DWORD size) {
    const DWORD length = GetModuleFileNameW(nullptr, data, size);
    return length >= size ? size : length;
  });
  if (!file) return std::nullopt;
  return fs::path(*file).parent_path();
}

std::optional<fs::path> system_folder() {
  const auto folder =
      fetch_text([](wchar_t* data, DWORD size) { return GetSystemDirectoryW(data, size); });
  if (!folder) return std::nullopt;
  return fs::path(*folder);
}

std::optional<fs::path> windows_folder() {
  const auto folder =
      fetch_text([](wchar_t* data, DWORD size) { return GetWindowsDirectoryW(data, size); });
  if (!folder) return std::nullopt;
  return fs::path(*folder);
}

// The absolute folders listed in PATH. Relative entries ("." among them) would name the
// current folder, which is never searched.
std::vector<fs::path> path_folders() {
  std::vector<fs::path> folders;
  const auto value = fetch_text(
      [](wchar_t* data, DWORD size) { return GetEnvironmentVariableW(L"PATH", data, size); });
  if (!value) return folders;
  std::wstring entry;
  bool quoted = false;
  const auto flush = [&] {
    if (!entry.empty()) {
      fs::path folder(entry);
      if (folder.is_absolute()) folders.push_back(std::move(folder));
    }
    entry.clear();
  };
  for (const wchar_t unit : *value) {
    if (unit == L'"') {
      quoted = !quoted;
    } else if (unit == L';' && !quoted) {
      flush();
    } else {
      entry.push_back(unit);
    }
  }
  flush();
  return folders;
}

bool is_program_file(const fs::path& candidate) {
  const DWORD attributes = GetFileAttributesW(candidate.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<fs::path> find_program(const std::wstring& name) {
  std::vector<fs::path> folders;
  for (auto folder : {executable_folder(), system_folder(), windows_folder()}) {
    if (folder) folders.push_back(std::move(*folder));
  }
  for (auto& folder : path_folders()) folders.push_back(std::move(folder));
  for (const auto& folder : folders) {
    fs::path candidate = folder / name;
    if (is_program_file(candidate)) return candidate;
  }
  return std::nullopt;
}

// The host's standard handles, duplicated as inheritable for one child. Only these are
// inherited (an explicit handle list), so no other handle of the host leaks into the child.
class InheritedStandardHandles {
 public:
  InheritedStandardHandles() {
    const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
      const HANDLE own = GetStdHandle(which[i]);
      if (own == nullptr || own == INVALID_HANDLE_VALUE) continue;
      HANDLE copy = nullptr;
      if (DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                          DUPLICATE_SAME_ACCESS)) {
        copies_[i] = copy;
        list_.push_back(copy);
      }
    }
  }
  InheritedStandardHandles(const InheritedStandardHandles&) = delete;
  InheritedStandardHandles& operator=(const InheritedStandardHandles&) = delete;
  ~InheritedStandardHandles() {
    if (attributes_ != nullptr) DeleteProcThreadAttributeList(attributes_);
    for (const HANDLE copy : list_) CloseHandle(copy);
  }

  // Fills in the start-up record; false when the child inherits nothing.
  bool prepare(STARTUPINFOEXW& startup) {
    if (list_.empty()) return false;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return false;
    attributes_ = attributes;
    if (!UpdateProcThreadAttribute(attributes_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, list_.data(),
                                   list_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      return false;
    }
    startup.lpAttributeList = attributes_;
    startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = copies_[0];
    startup.StartupInfo.hStdOutput = copies_[1];
    startup.StartupInfo.hStdError = copies_[2];
    return true;
  }

 private:
  HANDLE copies_[3] = {nullptr, nullptr, nullptr};
  std::vector<HANDLE> list_;
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST attributes_ = nullptr;
};

}  // namespace

Status start_program(std::string_view program, const std::vector<std::string>& arguments) {
  if (holds_nul(program)) return fail("nul byte found in provided data");
  for (const auto& argument : arguments) {
    if (holds_nul(argument)) return fail("nul byte found in provided data");
  }
  const std::wstring name = wide_from_utf8(program);
  // Only a bare file name is searched for; a name with a folder in it is not a program of ours.
  if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos) {
    return fail("program not found");
  }
  const auto found = find_program(name);
  if (!found) return fail("program not found");

  std::wstring command_line = wide_from_utf8(windows_command_line(program, arguments));
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  InheritedStandardHandles standard_handles;
  const bool inherits = standard_handles.prepare(startup);
  const DWORD flags = CREATE_NO_WINDOW | (inherits ? EXTENDED_STARTUPINFO_PRESENT : 0);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(found->c_str(), command_line.data(), nullptr, nullptr,
                      inherits ? TRUE : FALSE, flags, nullptr, nullptr, &startup.StartupInfo,
                      &started)) {
    return fail(system_error_text(last_error_code()));
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return success();
}

std::string_view launch_failure_label(LaunchLabel label) {
  switch (label) {
    case LaunchLabel::ShellLocation:
      return "Could not open Windows shell location";
    case LaunchLabel::ControlPanel:
      return "Could not open Control Panel";
    case LaunchLabel::Reveal:
      return "Could not reveal item in Explorer";
    case LaunchLabel::Folder:
      return "Could not open folder in File Explorer";
    case LaunchLabel::File:
      return "Could not open file with Windows default app";
    case LaunchLabel::Link:
      break;
  }
  return "Could not open URL/mail link";
}

Status start_detached(const LaunchAction& action) {
  const WindowsStart start = windows_start(action);
  return start_program(start.program, start.arguments);
}

}  // namespace tuckbox::platform
