#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox {

// The system's icon of an item's target as a PNG data URL, or nothing where the system has none
// (web addresses, mail, shell locations and settings pages are never looked up). A target that
// cannot be read fails with "Could not read the icon: " and the system error text.
Result<std::optional<std::string>> get_target_icon(std::string_view target);

}  // namespace tuckbox
