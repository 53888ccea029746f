/*
 * Loads the WebView2 loader DLL from the program's own folder and keeps its environment-creating
 * export as a raw FARPROC, which start_webview_environment casts back and calls.
 * find_webview_runtime must succeed first. The file also works out the program folder and a
 * per-user data folder.
 */
#include "host/win32/runtime_lookup_win32.h"

#include <shlobj.h>

#include <vector>

#include "host/shared/app_description.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

// CreateCoreWebView2EnvironmentWithOptions as WebView2.h declares it.
using LoaderEntry = HRESULT(WINAPI*)(PCWSTR browser_folder, PCWSTR user_data_folder,
                                     IUnknown* options, IUnknown* handler);

}  // namespace

Result<WebViewRuntime> find_webview_runtime(const std::wstring& folder) {
  // The full path: the loader is the one shipped with the program, never one found on PATH.
  const std::wstring library = folder + L"\\WebView2Loader.dll";
  // The DLL is loaded by full path, and LOAD_WITH_ALTERED_SEARCH_PATH searches its folder first
  // for its own dependencies. The module is freed only when the export is missing, so on success
  // create stays valid.
  HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return fail(kNoLoaderMessage);
  FARPROC create = GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions");
  if (!create) {
    FreeLibrary(module);
    return fail(kNoLoaderMessage);
  }
  return WebViewRuntime{library, create};
}

HRESULT start_webview_environment(const WebViewRuntime& runtime,
                                  const std::wstring& user_data_folder, IUnknown* handler) {
  const auto create = reinterpret_cast<LoaderEntry>(reinterpret_cast<void*>(runtime.create));
  // No browser folder: the loader picks the installed runtime. No options: their header needs
  // WRL, which mingw lacks.
  return create(nullptr, user_data_folder.c_str(), nullptr, handler);
}

std::wstring program_folder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    // GetModuleFileNameW returns the buffer size when the path was cut short, so only a shorter
    // length means it fit. Otherwise the buffer doubles, 260 to 520 and on. A failure answers the
    // current directory.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L".";
    if (length < path.size()) {
      std::wstring full(path.data(), length);
      // Cuts at the last backslash or slash. A path with neither comes back whole, since substr
      // keeps everything up to npos.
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
  // An existing folder is not an error, so every start reuses it.
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return fail("Could not create the folder " + platform::utf8_from_wide(folder));
  }
  return folder;
}

}  // namespace tuckbox::win32
