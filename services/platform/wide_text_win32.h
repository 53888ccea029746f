#pragma once
// Conversions between the system's UTF-16 text and the program's UTF-8 text. Our own, because
// WideCharToMultiByte and MultiByteToWideChar replace invalid input differently from the rule
// the host follows: every unpaired surrogate (or invalid UTF-8 sequence) becomes one U+FFFD.

#include <string>
#include <string_view>

namespace tuckbox::platform {

std::string utf8_from_wide(std::wstring_view wide);
std::wstring wide_from_utf8(std::string_view text);

// The system's path calls read a path up to its first NUL; a path holding one must not be
// handed to them, or "a<NUL>b" would quietly mean "a".
inline bool holds_nul(std::wstring_view wide) { return wide.find(L'\0') != wide.npos; }

}  // namespace tuckbox::platform
