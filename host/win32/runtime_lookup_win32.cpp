#include "host/win32/runtime_lookup_win32.h"

#include <shlobj.h>

#include <vector>

#include "host/shared/app_description.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

// The Evergreen runtime's client id; its install location is the value "EBWebView".
constexpr const wchar_t* kClientStateKey =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

using LoaderEntry = HRESULT(WINAPI*)(PCWSTR browser_folder, PCWSTR user_data_folder,
                                     IUnknown* options, IUnknown* handler);
using RuntimeEntry = HRESULT(WINAPI*)(bool check_running_instance, int runtime_type,
                                      PCWSTR user_data_folder, IUnknown* options,
                                      IUnknown* handler);

bool file_exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The value as the 32-bit registry view shows it, where the runtime's installer writes it.
std::wstring registry_text(HKEY root, const wchar_t* key_name, const wchar_t* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, key_name, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return {};
  std::vector<wchar_t> text(MAX_PATH, L'\0');
  for (;;) {
    DWORD type = 0;
    DWORD size = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (status == ERROR_MORE_DATA) {
      text.assign(size / sizeof(wchar_t) + 2, L'\0');
      continue;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    text[size / sizeof(wchar_t)] = L'\0';
    return std::wstring(text.data());
  }
}

Result<WebViewRuntime> load(WebViewRuntime::Entry entry, const std::wstring& library,
                            const char* export_name) {
  HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return fail(kNoRuntimeMessage);
  FARPROC create = GetProcAddress(module, export_name);
  if (!create) {
    FreeLibrary(module);
    return fail(kNoRuntimeMessage);
  }
  return WebViewRuntime{entry, library, create};
}

}  // namespace

Result<WebViewRuntime> find_webview_runtime(const std::wstring& folder) {
  const std::wstring loader = folder + L"\\WebView2Loader.dll";
  if (file_exists(loader)) {
    return load(WebViewRuntime::Entry::Loader, loader, "CreateCoreWebView2EnvironmentWithOptions");
  }
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    std::wstring location = registry_text(root, kClientStateKey, L"EBWebView");
    while (!location.empty() && (location.back() == L'\\' || location.back() == L'/'))
      location.pop_back();
    if (location.empty()) continue;
    const std::wstring library = location + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
    if (!file_exists(library)) continue;
    return load(WebViewRuntime::Entry::InstalledRuntime, library,
                "CreateWebViewEnvironmentWithOptionsInternal");
  }
  return fail(kNoRuntimeMessage);
}

HRESULT start_webview_environment(const WebViewRuntime& runtime,
                                  const std::wstring& user_data_folder, IUnknown* handler) {
  if (runtime.entry == WebViewRuntime::Entry::Loader) {
    const auto create = reinterpret_cast<LoaderEntry>(reinterpret_cast<void*>(runtime.create));
    return create(nullptr, user_data_folder.c_str(), nullptr, handler);
  }
  const auto create = reinterpret_cast<RuntimeEntry>(reinterpret_cast<void*>(runtime.create));
  return create(true, 0, user_data_folder.c_str(), nullptr, handler);
}

std::wstring program_folder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L".";
    if (length < path.size()) {
      std::wstring full(path.data(), length);
      return full.substr(0, full.find_last_of(L"\\/"));
    }
    path.resize(path.size() * 2);
  }
}

Result<std::wstring> user_data_folder() {
  wchar_t* local = nullptr;
  const HRESULT found =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
  if (FAILED(found) || !local) {
    if (local) CoTaskMemFree(local);
    return fail("Could not find the local application data folder");
  }
  std::wstring folder =
      std::wstring(local) + L"\\" + platform::wide_from_utf8(app_identity().identifier);
  CoTaskMemFree(local);
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return fail("Could not create the folder " + platform::utf8_from_wide(folder));
  }
  return folder;
}

}  // namespace tuckbox::win32
