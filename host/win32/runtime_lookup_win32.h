#pragma once
// Finding the WebView2 runtime without the SDK's static loader (an MSVC-only library):
// WebView2Loader.dll beside the program when it is there, else the installed Evergreen runtime
// named by the registry. Knows nothing of WebView2.h, so it runs under Wine with a stand-in DLL.

#include <windows.h>

#include <string>

#include "services/base/result.h"

namespace tuckbox::win32 {

inline constexpr const char* kNoRuntimeMessage =
    "Could not find the webview runtime, make sure it is installed";

struct WebViewRuntime {
  enum class Entry { Loader, InstalledRuntime };
  Entry entry = Entry::Loader;
  std::wstring library;  // the DLL that was loaded
  FARPROC create = nullptr;
};

// The runtime for a program in program_folder; fails with kNoRuntimeMessage. The DLL stays
// loaded for the life of the process.
Result<WebViewRuntime> find_webview_runtime(const std::wstring& program_folder);

// Starts creating the environment with the given user data folder; handler is the SDK's
// ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler. Answers the entry's HRESULT.
HRESULT start_webview_environment(const WebViewRuntime& runtime,
                                  const std::wstring& user_data_folder, IUnknown* handler);

// The folder of the running program, without a trailing backslash.
std::wstring program_folder();

// %LOCALAPPDATA%\com.velmora.tuckbox (created when missing).
Result<std::wstring> user_data_folder();

}  // namespace tuckbox::win32
