/*
 * Builds "<call>: <system text> (HRESULT 0x…)"; when the system has no text for the code, the
 * result is just "<call>: (HRESULT 0x…)".
 */
#include "host/win32/hresult_text_win32.h"

#include <cstdio>

#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {

std::string hresult_text(std::string_view call, HRESULT result) {
  std::string text(call);
  text += ": ";
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length > 0 && buffer) {
    std::wstring_view words(buffer, length);
    // System messages end in line breaks, and "…handle.\r\n" is trimmed to "…handle." so that one
    // space and the code follow it directly.
    while (!words.empty() &&
           (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ')) {
      words.remove_suffix(1);
    }
    text += platform::utf8_from_wide(words);
    text += ' ';
  }
  if (buffer) LocalFree(buffer);
  char code[32];
  // %08lX always gives eight upper-case hex digits, e.g. 0x80040102.
  std::snprintf(code, sizeof code, "(HRESULT 0x%08lX)", static_cast<unsigned long>(result));
  return text + code;
}

}  // namespace tuckbox::win32
