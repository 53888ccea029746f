#include "host/win32/hresult_text_win32.h"

#include <cstdio>

#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {

std::string hresult_message(std::string_view what, HRESULT result) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring system_text = length > 0 && text ? std::wstring(text, length) : L"unknown error";
  if (text) LocalFree(text);
  while (!system_text.empty() && (system_text.back() == L'\n' || system_text.back() == L'\r' ||
                                  system_text.back() == L' ' || system_text.back() == L'.')) {
    system_text.pop_back();
  }
  char code[32];
  std::snprintf(code, sizeof code, " (HRESULT 0x%08lX)", static_cast<unsigned long>(result));
  return std::string(what) + ": " + platform::utf8_from_wide(system_text) + code;
}

}  // namespace tuckbox::win32
