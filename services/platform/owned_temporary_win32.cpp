#include "services/platform/owned_temporary_win32.h"

#include <windows.h>

#include <vector>

#include "services/platform/file_ops.h"
#include "services/platform/system_path_win32.h"
#include "services/platform/win32_handle.h"

namespace tuckbox::platform {
namespace {

namespace fs = std::filesystem;

// A process that cannot be asked (access denied) counts as running.
bool process_runs(DWORD id) {
  if (id == GetCurrentProcessId()) return true;
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// The process id of an owned name, or 0 when the name is not one.
DWORD owner_of(std::wstring_view name, std::wstring_view prefix) {
  name.remove_prefix(prefix.size());
  DWORD id = 0;
  std::size_t digits = 0;
  for (; digits < name.size() && name[digits] >= L'0' && name[digits] <= L'9'; ++digits) {
    id = id * 10 + static_cast<DWORD>(name[digits] - L'0');
  }
  if (digits == 0 || digits > 10 || digits == name.size() || name[digits] != L'-') return 0;
  return id;
}

}  // namespace

std::wstring owned_name(std::wstring_view prefix) {
  static volatile LONG counter = 0;
  const LONG serial = InterlockedIncrement(&counter);
  // The start time keeps a name of an earlier process with the same id from being met again.
  return std::wstring(prefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(serial);
}

void remove_unowned(const fs::path& folder, std::wstring_view prefix) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  const std::wstring pattern = system_path(folder / (std::wstring(prefix) + L"*"));
  const HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = data.cFileName;
    if (name.starts_with(prefix)) names.emplace_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  for (const std::wstring& name : names) {
    const DWORD owner = owner_of(name, prefix);
    if (owner != 0 && !process_runs(owner)) (void)remove_tree(folder / name);
  }
}

}  // namespace tuckbox::platform
