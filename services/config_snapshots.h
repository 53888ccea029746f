#pragma once
// Dated copies of the config that people can go back to: the last ten distinct saved texts, in
// the folder "tuckbox-snapshots" beside tuckbox.json, named "tuckbox-YYYY-MM-DDTHH-MM-SSZ.json"
// (UTC) so that names sort by date. At most one per minute of changes: a save within a minute
// of the newest snapshot replaces that snapshot's text under its name, so the newest state is
// always kept.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "services/base/result.h"

namespace tuckbox {

inline constexpr std::string_view kSnapshotFolderName = "tuckbox-snapshots";
inline constexpr std::size_t kSnapshotsKept = 10;

struct ConfigSnapshot {
  std::string name;            // the file name, the only handle the document gets
  std::string time;            // when it was started, "2026-12-15T14:03:07Z"
  std::size_t categories = 0;  // counts of its groups and items; 0 when it is not readable
  std::size_t items = 0;
};

// The clock that dates snapshots, replaceable by tests.
using SnapshotClock = std::chrono::system_clock::time_point (*)();
SnapshotClock& snapshot_clock();

// Keeps `text`, just saved to `config_file`, as the newest snapshot (see above). Texts equal to
// the newest snapshot add nothing. Temporary files of snapshot writes that were killed go.
Status keep_config_snapshot(const std::filesystem::path& config_file, std::string_view text);

// Start-up: removes the temporary files of snapshot writes whose process ended.
void remove_abandoned_snapshot_writes(const std::filesystem::path& config_file);

// The snapshots, newest first.
Result<std::vector<ConfigSnapshot>> list_config_snapshots();
// The text of the snapshot with this name; only names of the snapshot form are accepted.
Result<std::string> read_config_snapshot(std::string_view name);

}  // namespace tuckbox
