#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "services/result.h"

namespace tuckbox {

inline constexpr std::string_view kAppIdentifier = "com.velmora.tuckbox";
inline constexpr std::string_view kConfigFileName = "tuckbox.json";

Result<std::filesystem::path> resolve_config_dir();
Result<std::filesystem::path> config_file_path();

Result<std::string> load_config();
Status save_config(std::string_view config_json);
Status open_config_folder();

}  // namespace tuckbox
