// Stands in for WebView2Loader.dll in the runtime lookup test: its entry records how it was called
// (into the file named by TUCKBOX_RUNTIME_RECORD) and answers S_FALSE, which the real one would
// not. Copied under the runtime's internal DLL name too, where it must never be called.
#include <windows.h>

#include <string>

namespace {

void record(const std::wstring& line) {
  wchar_t path[MAX_PATH * 4];
  if (!GetEnvironmentVariableW(L"TUCKBOX_RUNTIME_RECORD", path, MAX_PATH * 4)) return;
  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), text.data(), size,
                      nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring text_or_null(PCWSTR text) { return text ? std::wstring(text) : L"(null)"; }
std::wstring pointer_kind(const void* pointer) { return pointer ? L"object" : L"null"; }

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    CreateCoreWebView2EnvironmentWithOptions(PCWSTR browser_folder, PCWSTR user_data_folder,
                                             IUnknown* options, IUnknown* handler) {
  record(L"loader|" + text_or_null(browser_folder) + L"|" + text_or_null(user_data_folder) + L"|" +
         pointer_kind(options) + L"|" + pointer_kind(handler));
  return S_FALSE;
}
