#pragma once
// The picture the system shows for a file, folder or program: a small PNG (at most
// kTargetIconSize pixels a side), one implementation per platform (target_icon_*.cpp).

#include <filesystem>
#include <optional>
#include <string>

#include "services/base/result.h"

namespace tuckbox::platform {

inline constexpr int kTargetIconSize = 48;

// The PNG bytes, or nothing when the system has no picture for it. A target that cannot be
// read fails with the system error text.
Result<std::optional<std::string>> target_icon_png(const std::filesystem::path& path);

}  // namespace tuckbox::platform
