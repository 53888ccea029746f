#pragma once
// Reaching the WebView2 runtime the documented way: the SDK's redistributable WebView2Loader.dll
// ships beside tuckbox.exe, and its CreateCoreWebView2EnvironmentWithOptions finds the installed
// runtime (Evergreen, fixed version, preview channels and the policy overrides). The SDK's static
// loader is MSVC-only, so the DLL is loaded at run time. Knows nothing of WebView2.h.

#include <windows.h>

#include <string>

#include "services/base/result.h"

namespace tuckbox::win32 {

// The loader found no runtime (it answers HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).
inline constexpr const char* kNoRuntimeMessage =
    "Could not find the webview runtime, make sure it is installed";
// The program's own files are incomplete: the loader is missing or is not the loader.
inline constexpr const char* kNoLoaderMessage =
    "WebView2Loader.dll is missing beside tuckbox.exe or damaged, unpack or install Tuckbox "
    "again";

struct WebViewRuntime {
  std::wstring library;  // the loader that was loaded
  FARPROC create = nullptr;
};

// The loader in program_folder; fails with kNoLoaderMessage. The DLL stays loaded for the life
// of the process.
Result<WebViewRuntime> find_webview_runtime(const std::wstring& program_folder);

// Starts creating the environment with the given user data folder; handler is the SDK's
// ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler. Answers the loader's HRESULT.
HRESULT start_webview_environment(const WebViewRuntime& runtime,
                                  const std::wstring& user_data_folder, IUnknown* handler);

// The folder of the running program, without a trailing backslash.
std::wstring program_folder();

// %LOCALAPPDATA%\com.velmora.tuckbox (created when missing).
Result<std::wstring> user_data_folder();

}  // namespace tuckbox::win32
