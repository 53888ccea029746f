/*
 * Reports a start-up failure twice: the raw message plus a newline goes to the standard error
 * handle, if one exists, and then to a modal error box. The box text gets extra setup advice when
 * the message contains one of the runtime lookup's known messages.
 */
#include "host/win32/fatal_message_win32.h"

#include <windows.h>

#include "host/win32/runtime_lookup_win32.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {

std::wstring fatal_box_text(const std::string& message) {
  std::wstring text = L"Tuckbox could not start.\n\n" + platform::wide_from_utf8(message);
  // The two checks are independent substring searches, so a message containing both known texts
  // gets both paragraphs, runtime advice first.
  if (message.find(kNoRuntimeMessage) != std::string::npos) {
    text +=
        L"\n\nTuckbox shows its window with the Microsoft Edge WebView2 Runtime. Windows 10 and 11 "
        L"normally include it. Get the Evergreen Runtime from "
        L"https://developer.microsoft.com/microsoft-edge/webview2/ , install it and start Tuckbox "
        L"again.";
  }
  if (message.find(kNoLoaderMessage) != std::string::npos) {
    text +=
        L"\n\nTuckbox reaches the Microsoft Edge WebView2 Runtime through WebView2Loader.dll, "
        L"which comes with it and must stay in the folder of tuckbox.exe.";
  }
  return text;
}

void report_fatal(const std::string& message) {
  const std::string line = message + "\n";
  if (HANDLE error = GetStdHandle(STD_ERROR_HANDLE); error && error != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  MessageBoxW(nullptr, fatal_box_text(message).c_str(), L"Tuckbox",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace tuckbox::win32
