#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox {

Result<std::filesystem::path> resolve_default_storage_dir();
Result<std::filesystem::path> resolve_desktop_dir();
// The trimmed storage text as a path, or the default storage folder when it is blank.
// Does not create the root; each caller does and words its own failure.
Result<std::filesystem::path> resolve_storage_root(std::string_view storage_text);
std::string category_folder_name(std::string_view category_name);

Result<std::string> get_default_storage_dir();
// Before a storage folder is taken: creates it (with its parents) and proves that a folder and
// a file can be made in it; answers its path text. The message names the folder.
Result<std::string> check_storage_dir(std::string_view storage_dir);
Result<std::string> get_desktop_dir();

}  // namespace tuckbox
