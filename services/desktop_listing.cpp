#include "services/desktop_listing.h"

#include "services/platform/desktop_listing.h"
#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/storage_locations.h"

namespace tuckbox {

Result<std::vector<DesktopEntry>> list_desktop() {
  const std::filesystem::path folder = TRY(resolve_desktop_dir());
  auto listing = platform::list_visible_entries(folder);
  if (!listing) return listing.failure_with_prefix("Could not read Desktop folder: ");
  std::vector<DesktopEntry> entries;
  entries.reserve(listing.value().size());
  for (const platform::VisibleEntry& item : listing.value()) {
    if (platform::is_transfer_stage(item.name)) continue;
    entries.push_back(DesktopEntry{
        platform::unicode_text(item.name).value_or(platform::path_text(item.name)),
        platform::path_text(folder / item.name),
        item.folder ? "folder" : "file",
        item.size,
        item.modified,
    });
  }
  return entries;
}

Status watch_desktop(bool enabled, const DesktopWatchFacility& watch) {
  if (!watch.set_watching) return fail("Could not watch Desktop folder: not available here");
  if (enabled) {
    // The folder is created if missing, as for every other use of the desktop.
    TRY(resolve_desktop_dir());
  }
  Status set = watch.set_watching(enabled);
  if (!set) return set.failure_with_prefix("Could not watch Desktop folder: ");
  return Done{};
}

}  // namespace tuckbox
