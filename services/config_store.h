#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/base/result.h"
#include "tuckbox_version.h"

namespace tuckbox {

// The per-user folders are named by the bundle identifier (top CMakeLists.txt).
inline constexpr std::string_view kAppIdentifier = TUCKBOX_IDENTIFIER;
inline constexpr std::string_view kConfigFileName = "tuckbox.json";
// Far above any real dock; a larger file is refused rather than read into memory.
inline constexpr std::uintmax_t kMaxConfigBytes = std::uintmax_t{64} << 20;

Result<std::filesystem::path> resolve_config_dir();
Result<std::filesystem::path> config_file_path();

Result<std::string> load_config();
// Replaces the config file atomically. A current content that is not JSON (the document could
// not read it and started from its defaults) is kept beside it first, see below. Once a config
// file exists, each save also keeps the text as a snapshot (config_snapshots.h); a snapshot
// that cannot be written never fails the save and is reported on the standard error stream.
Status save_config(std::string_view config_json);
Status open_config_folder();

// Where save_config keeps a config text that is not JSON before replacing it: the first free
// name of "tuckbox.json.unreadable-YYYYMMDD-HHMMSS" (UTC), "...-HHMMSS-2", "...-HHMMSS-3", ...
std::filesystem::path unreadable_config_backup_path(const std::filesystem::path& config_file,
                                                    std::chrono::system_clock::time_point now);

}  // namespace tuckbox
