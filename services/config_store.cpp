#include "services/config_store.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "services/config_snapshots.h"
#include "services/launcher.h"
#include "services/platform/platform.h"
#include "services/base/text.h"
#include "services/base/utc_time.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReadFailure = "Could not read Tuckbox config: ";
constexpr std::string_view kSaveFailure = "Could not save Tuckbox config: ";

std::string utc_stamp(std::chrono::system_clock::time_point now) {
  const UtcTime t = utc_time(now);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02ld%02ld%02ld", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// A text the document could not have read is worth keeping; an empty or blank one is not.
bool is_unreadable_config(std::string_view text) {
  return !trim_white_space(text).empty() && !nlohmann::json::accept(text);
}

// Keeps the current content beside the config file when it is about to be replaced although
// it is not JSON. A file that cannot be read here is left to the replacement's own errors.
Status keep_unreadable_config(const fs::path& file) {
  if (platform::path_kind(file) != platform::PathKind::File) return success();
  Result<std::string> current = platform::read_whole_file(file, kMaxConfigBytes);
  if (!current || !is_unreadable_config(current.value())) return success();
  const fs::path backup = unreadable_config_backup_path(file, std::chrono::system_clock::now());
  return platform::replace_file_atomically(backup, current.value());
}

}  // namespace

Result<fs::path> resolve_config_dir() {
  auto roaming = platform::known_folder(platform::KnownFolder::RoamingAppData);
  if (!roaming) return fail("Could not locate app config directory: unknown path");
  fs::path folder = *roaming / std::string(kAppIdentifier);
  TRY(with_prefix("Could not create config directory: ", platform::create_folders(folder)));
  return folder;
}

Result<fs::path> config_file_path() {
  return TRY(resolve_config_dir()) / std::string(kConfigFileName);
}

Result<std::string> load_config() {
  const fs::path file = TRY(config_file_path());
  // Start-up: temporary files of saves that were killed go.
  platform::remove_abandoned_replacements(file);
  remove_abandoned_snapshot_writes(file);
  if (!platform::path_exists(file)) return std::string();
  std::string text =
      TRY(with_prefix(kReadFailure, platform::read_whole_file(file, kMaxConfigBytes)));
  if (!is_valid_utf8(text)) {
    return fail(std::string(kReadFailure) + "stream did not contain valid UTF-8");
  }
  return text;
}

Status save_config(std::string_view config_json) {
  const fs::path file = TRY(config_file_path());
  TRY(with_prefix(kSaveFailure, keep_unreadable_config(file)));
  // The very first save (the default config of a first start) is no layout worth keeping yet.
  const bool replacing = platform::path_kind(file) == platform::PathKind::File;
  TRY(with_prefix(kSaveFailure, platform::replace_file_atomically(file, config_json)));
  // A snapshot is a convenience on top of the saved config: failing to keep one never fails the
  // save, and the host writes no log. The next save tries again; the list shows what is kept.
  if (replacing) (void)keep_config_snapshot(file, config_json);
  return success();
}

Status open_config_folder() {
  return launch_target(platform::path_text(TRY(resolve_config_dir())));
}

fs::path unreadable_config_backup_path(const fs::path& config_file,
                                       std::chrono::system_clock::time_point now) {
  const std::string base = config_file.filename().string() + ".unreadable-" + utc_stamp(now);
  fs::path candidate = config_file.parent_path() / base;
  for (int number = 2; platform::path_exists(candidate); ++number) {
    candidate = config_file.parent_path() / (base + "-" + std::to_string(number));
  }
  return candidate;
}

}  // namespace tuckbox
