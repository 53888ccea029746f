#include "services/desktop_listing.h"

#include "services/platform/desktop_listing.h"
#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/storage_locations.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;

// The path with links resolved as far as it exists; empty when it cannot be made absolute.
fs::path settled_path(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(path, error);
  return error ? fs::path() : resolved;
}

// True when `inner` is `outer` or lies below it, comparing whole components.
bool lies_within(const fs::path& inner, const fs::path& outer) {
  auto inner_part = inner.begin();
  for (const fs::path& outer_part : outer) {
    if (outer_part.empty()) continue;  // a trailing separator
    if (inner_part == inner.end() || *inner_part != outer_part) return false;
    ++inner_part;
  }
  return true;
}

}  // namespace

Result<std::vector<DesktopEntry>> list_desktop(std::string_view storage_dir) {
  const std::filesystem::path folder = TRY(resolve_desktop_dir());
  // The storage folder may lie on the desktop, or inside a folder there.
  fs::path storage;
  if (auto root = resolve_storage_root(storage_dir)) storage = settled_path(root.value());
  const auto listing =
      TRY(with_prefix("Could not read Desktop folder: ", platform::list_visible_entries(folder)));
  std::vector<DesktopEntry> entries;
  entries.reserve(listing.size());
  for (const platform::VisibleEntry& item : listing) {
    if (platform::is_transfer_stage(item.name)) continue;
    entries.push_back(DesktopEntry{
        platform::unicode_text(item.name).value_or(platform::path_text(item.name)),
        platform::path_text(folder / item.name),
        item.folder    ? "folder"
        : item.special ? "special"
                       : "file",
        item.size,
        item.modified,
        item.content_modified,
    });
    if (!storage.empty()) {
      const fs::path here = settled_path(folder / item.name);
      entries.back().storage =
          !here.empty() && (lies_within(here, storage) || lies_within(storage, here));
    }
  }
  return entries;
}

Status watch_desktop(bool enabled, const DesktopWatchFacility& watch) {
  // The refusal is the shell's own reason: the document's alert says what failed ("Could not
  // watch the desktop:").
  if (!watch.set_watching) return fail("the desktop watch is not available here");
  if (enabled) {
    // The folder is created if missing, as for every other use of the desktop.
    TRY(resolve_desktop_dir());
  }
  return watch.set_watching(enabled);
}

}  // namespace tuckbox
