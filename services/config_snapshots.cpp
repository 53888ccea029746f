#include "services/config_snapshots.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "services/base/text.h"
#include "services/base/utc_time.h"
#include "services/config_store.h"
#include "services/platform/file_ops.h"
#include "services/platform/platform.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

constexpr std::string_view kNamePrefix = "tuckbox-";
constexpr std::string_view kNameSuffix = ".json";
// "YYYY-MM-DDTHH-MM-SSZ": '#' stands for a digit.
constexpr std::string_view kStampShape = "####-##-##T##-##-##Z";
// A save this soon after the newest snapshot replaces it instead of adding one.
constexpr auto kSnapshotInterval = std::chrono::minutes(1);

Clock::time_point system_now() { return Clock::now(); }

std::string stamp_of(Clock::time_point when) {
  const UtcTime t = utc_time(when);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld-%02ld-%02ldZ", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return text;
}

// The stamp of a snapshot's file name, or nothing for any other name.
std::optional<std::string_view> stamp_in(std::string_view name) {
  if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return std::nullopt;
  const std::string_view stamp =
      name.substr(kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
  if (stamp.size() != kStampShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
    if (kStampShape[i] == '#' ? !digit : stamp[i] != kStampShape[i]) return std::nullopt;
  }
  return stamp;
}

int number_at(std::string_view stamp, std::size_t pos, std::size_t length) {
  int value = 0;
  for (std::size_t i = pos; i < pos + length; ++i) value = value * 10 + (stamp[i] - '0');
  return value;
}

// The moment a stamp names, or nothing for an impossible one ("2026-02-30", "25-00-00").
std::optional<Clock::time_point> time_of(std::string_view stamp) {
  using namespace std::chrono;
  const year_month_day date{year(number_at(stamp, 0, 4)),
                            month(static_cast<unsigned>(number_at(stamp, 5, 2))),
                            day(static_cast<unsigned>(number_at(stamp, 8, 2)))};
  const int hour = number_at(stamp, 11, 2);
  const int minute = number_at(stamp, 14, 2);
  const int second = number_at(stamp, 17, 2);
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

// "2026-12-15T14-03-07Z" as ISO 8601 time: "2026-12-15T14:03:07Z".
std::string iso_time(std::string_view stamp) {
  std::string time(stamp);
  time[13] = ':';
  time[16] = ':';
  return time;
}

Result<fs::path> snapshot_folder() {
  return TRY(config_file_path()).parent_path() / std::string(kSnapshotFolderName);
}

// The snapshots' names in the folder, oldest first; a missing folder holds none. A name with an
// impossible date, or one more than a minute after `now` (written while the clock ran ahead),
// is no snapshot: it would sort after every later save and take its text. (A clock set back by
// less than that only has the newest replaced, as within the minute.) Temporary files that killed
// snapshot writes left are removed on the way.
Result<std::vector<std::string>> snapshot_names(const fs::path& folder, Clock::time_point now) {
  if (platform::path_kind(folder) == platform::PathKind::Missing) {
    return std::vector<std::string>();
  }
  const auto listing = TRY(platform::list_folder(folder));
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : listing) {
    if (!entry.error.empty()) return fail(entry.error);
    const auto name = platform::unicode_text(entry.name);
    if (!name) continue;
    if (const auto stamp = stamp_in(*name)) {
      const auto when = time_of(*stamp);
      if (entry.type == platform::EntryType::File && when && *when <= now + kSnapshotInterval) {
        names.push_back(*name);
      }
    } else if (const auto temp = name->find(".tmp-");
               name->starts_with("." + std::string(kNamePrefix)) && temp != std::string::npos) {
      platform::remove_abandoned_replacements(folder /
                                              platform::path_from_text(name->substr(1, temp - 1)));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

Result<std::string> read_snapshot_text(const fs::path& file) {
  // A link planted under a snapshot's name is never followed.
  return platform::read_whole_file(file, kMaxConfigBytes, platform::Links::Refuse);
}

}  // namespace

void remove_abandoned_snapshot_writes(const fs::path& config_file) {
  (void)snapshot_names(config_file.parent_path() / std::string(kSnapshotFolderName),
                       snapshot_clock()());
}

SnapshotClock& snapshot_clock() {
  static SnapshotClock clock = &system_now;
  return clock;
}

Status keep_config_snapshot(const fs::path& config_file, std::string_view text) {
  const fs::path folder = config_file.parent_path() / std::string(kSnapshotFolderName);
  TRY(platform::create_folders(folder));
  const Clock::time_point now = snapshot_clock()();
  std::vector<std::string> names = TRY(snapshot_names(folder, now));

  std::string name = std::string(kNamePrefix) + stamp_of(now) + std::string(kNameSuffix);
  if (!names.empty()) {
    const std::string& newest = names.back();
    if (auto kept = read_snapshot_text(folder / newest); kept && kept.value() == text) {
      return success();
    }
    // Within a minute (or with the clock set back) the newest gives way to the newer text.
    if (now - *time_of(*stamp_in(newest)) < kSnapshotInterval) {
      // Back to the text before it (a change taken back): that snapshot is the newest again.
      if (names.size() >= 2) {
        const auto before = read_snapshot_text(folder / names[names.size() - 2]);
        if (before && before.value() == text) return platform::remove_file(folder / newest);
      }
      name = newest;
      names.pop_back();
    }
  }
  TRY(platform::replace_file_atomically(folder / name, text, platform::Links::Refuse));
  names.push_back(name);
  std::sort(names.begin(), names.end());
  const std::size_t excess = names.size() > kSnapshotsKept ? names.size() - kSnapshotsKept : 0;
  for (std::size_t i = 0; i < excess; ++i) TRY(platform::remove_file(folder / names[i]));
  return success();
}

Result<std::vector<ConfigSnapshot>> list_config_snapshots() {
  const fs::path folder = TRY(snapshot_folder());
  const auto names = TRY(snapshot_names(folder, snapshot_clock()()));
  std::vector<ConfigSnapshot> snapshots;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    ConfigSnapshot snapshot{*name, iso_time(*stamp_in(*name))};
    if (auto text = read_snapshot_text(folder / *name)) {
      const auto config = nlohmann::json::parse(text.value(), nullptr, false);
      if (config.is_object() && config.contains("groups") && config["groups"].is_array()) {
        for (const auto& group : config["groups"]) {
          ++snapshot.categories;
          if (group.is_object() && group.contains("items") && group["items"].is_array()) {
            snapshot.items += group["items"].size();
          }
        }
      }
    }
    snapshots.push_back(std::move(snapshot));
  }
  return snapshots;
}

Result<std::string> read_config_snapshot(std::string_view name) {
  // Only a name of the snapshot form: no separator, no "..", nothing outside the folder.
  if (!stamp_in(name)) return fail("not a snapshot name: " + std::string(name));
  const fs::path folder = TRY(snapshot_folder());
  std::string text = TRY(read_snapshot_text(folder / platform::path_from_text(name)));
  if (!is_valid_utf8(text)) {
    return fail("stream did not contain valid UTF-8");
  }
  return text;
}

}  // namespace tuckbox
