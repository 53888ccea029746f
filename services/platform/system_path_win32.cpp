#include "services/platform/system_path_win32.h"

#include <windows.h>

namespace tuckbox::platform {
namespace {

// Below this length every call takes the plain form. CreateDirectoryW's limit is the lowest:
// MAX_PATH less room for an 8.3 file name.
constexpr std::size_t kPlainLimit = MAX_PATH - 12;

}  // namespace

std::wstring system_path(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  if (given.size() < kPlainLimit || given.starts_with(LR"(\\?\)")) return given;

  // GetFullPathNameW resolves "." and "..", turns "/" into "\" and prefixes the current folder,
  // none of which the extended form does by itself.
  std::wstring full(given.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return given;  // the call itself will report what is wrong
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)")) return full;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return LR"(\\?\)" + full;
  return given;
}

}  // namespace tuckbox::platform
