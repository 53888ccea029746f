// The icon command: which targets have a picture on disk to ask the system about, and the
// answer as a data URL the document can show at once.

#include "services/target_icon.h"

#include <array>
#include <cstdint>

#include "services/base/text.h"
#include "services/platform/platform.h"
#include "services/platform/target_icon.h"

namespace tuckbox {
namespace {

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) |
                            std::uint8_t(bytes[i + 2]);
    for (const int shift : {18, 12, 6, 0}) out += kDigits[(n >> shift) & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const std::uint32_t n =
        (std::uint8_t(bytes[i]) << 16) | (two ? std::uint8_t(bytes[i + 1]) << 8 : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += two ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Addresses and names of the shell that never name a file or folder.
bool names_no_file(std::string_view lower) {
  static constexpr std::array<std::string_view, 5> kSchemes = {"http://", "https://",
                                                               "mailto:", "shell:", "ms-settings:"};
  for (const std::string_view scheme : kSchemes) {
    if (lower.starts_with(scheme)) return true;
  }
  return false;
}

}  // namespace

Result<std::optional<std::string>> get_target_icon(std::string_view target) {
  const std::string_view trimmed = trim_white_space(target);
  if (trimmed.empty() || names_no_file(lower_case(trimmed))) return std::optional<std::string>();
  const auto png = TRY(with_prefix("Could not read the icon: ",
                                   platform::target_icon_png(platform::path_from_text(trimmed))));
  if (!png) return std::optional<std::string>();
  return std::optional<std::string>("data:image/png;base64," + base64(*png));
}

}  // namespace tuckbox
