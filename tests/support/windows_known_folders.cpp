// Windows only, compiled into each test program that uses the isolated home: the services find
// the user's folders through SHGetKnownFolderPath, which never looks at HOME. So the program
// reads HKEY_CURRENT_USER through a private key of its own (removed at exit), whose "User Shell
// Folders" name folders under %HOME%, expanded when a folder is asked for, after isolate_home() has
// pointed HOME at the test home:
//   roaming application data → %HOME%\.config (the config folder the tests expect)
//   Documents → %HOME%\Documents, Desktop → %HOME%\Desktop
// The profile folder stays the system's: it is not read from these keys. (Wine ignores an
// override by a volatile key, so the key is an ordinary one.)

#include <windows.h>

#include <string>

namespace {

class ShellFoldersInTestHome {
 public:
  ShellFoldersInTestHome() {
    path_ = L"Software\\Tuckbox tests\\" + std::to_wstring(GetCurrentProcessId());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &root_, nullptr) != ERROR_SUCCESS) {
      root_ = nullptr;
      return;
    }
    HKEY folders = nullptr;
    if (RegCreateKeyExW(
            root_, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", 0,
            nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &folders,
            nullptr) != ERROR_SUCCESS) {
      return;
    }
    set(folders, L"AppData", L"%HOME%\\.config");
    set(folders, L"Personal", L"%HOME%\\Documents");
    set(folders, L"Desktop", L"%HOME%\\Desktop");
    RegCloseKey(folders);
    RegOverridePredefKey(HKEY_CURRENT_USER, root_);
  }

  ShellFoldersInTestHome(const ShellFoldersInTestHome&) = delete;
  ShellFoldersInTestHome& operator=(const ShellFoldersInTestHome&) = delete;

  ~ShellFoldersInTestHome() {
    if (root_ == nullptr) return;
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }

 private:
  static void set(HKEY key, const wchar_t* name, const std::wstring& value) {
    RegSetValueExW(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }

  std::wstring path_;
  HKEY root_ = nullptr;
};

const ShellFoldersInTestHome shell_folders_in_test_home;

}  // namespace
