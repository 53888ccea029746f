// Start at login on Windows: a value of the user's Run key holding the quoted program path and
// the argument that starts it hidden in the tray.
// Task Manager and Settings switch an entry off without removing it, by a value of the same
// name under StartupApproved\Run whose first byte is odd; that counts as off too.
#include <windows.h>

#include <vector>

#include "services/platform/login_start.h"
#include "services/platform/platform.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::platform {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApprovedKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// Written by the installer (host/windows-installer/tuckbox.nsi) under the program's name.
constexpr const wchar_t* kUninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

Failure registry_failure(LSTATUS code) { return fail(system_error_text(static_cast<int>(code))); }

// A value that is not there (nor its key) counts as removed.
Status delete_value(const wchar_t* key, const std::wstring& name) {
  const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) {
    return success();
  }
  return registry_failure(status);
}

Result<bool> switched_off_elsewhere(const std::wstring& name) {
  BYTE state[16]{};
  DWORD size = sizeof state;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, name.c_str(),
                                      RRF_RT_REG_BINARY, nullptr, state, &size);
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return registry_failure(status);
  return size > 0 && (state[0] & 1) != 0;
}

}  // namespace

Result<fs::path> running_program_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return fail(system_error_text(last_error_code()));
    if (length < buffer.size()) return fs::path(std::wstring(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

Result<fs::path> login_program_path(const LoginStartEntry& entry) {
  const std::wstring key = kUninstallKey + wide_from_utf8(entry.name);
  std::vector<wchar_t> folder(MAX_PATH * 4);
  DWORD size = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"InstallLocation", RRF_RT_REG_SZ, nullptr,
                   folder.data(), &size) == ERROR_SUCCESS) {
    const fs::path installed = fs::path(folder.data()) / L"tuckbox.exe";
    std::error_code error;
    if (fs::is_regular_file(installed, error)) return installed;
  }
  return running_program_path();
}

Result<bool> login_start_enabled(const LoginStartEntry& entry) {
  const std::wstring name = wide_from_utf8(entry.name);
  DWORD size = 0;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(),
                   RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) return registry_failure(status);
  return !TRY(switched_off_elsewhere(name));
}

Status set_login_start(const LoginStartEntry& entry, bool enabled) {
  const std::wstring name = wide_from_utf8(entry.name);
  if (!enabled) {
    TRY(delete_value(kRunKey, name));
    return delete_value(kApprovedKey, name);
  }
  const fs::path program = TRY(login_program_path(entry));
  const std::wstring command =
      L"\"" + program.native() + L"\" " + wide_from_utf8(kLoginStartArgument);
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), REG_SZ, command.c_str(),
                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) return registry_failure(status);
  // A switch-off from Task Manager would otherwise keep it off.
  return delete_value(kApprovedKey, name);
}

}  // namespace tuckbox::platform
