/*
 * Revealing a target in its folder, and opening the storage folder.
 */
#pragma once
#include <string_view>

#include "services/base/result.h"

namespace tuckbox {

Status reveal_target(std::string_view target);
Status open_storage_folder(std::string_view storage_dir);

}  // namespace tuckbox
