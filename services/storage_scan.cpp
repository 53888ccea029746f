// The scan of the storage root: what the category folders hold right now.

#include "services/storage_scan.h"

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/storage_locations.h"

namespace tuckbox {

namespace fs = std::filesystem;

namespace {

// Appends the entries of one category folder; the kind comes from the listing alone.
Status scan_category(const fs::path& folder, const std::string& group,
                     std::vector<StorageEntry>& entries) {
  const auto listing = TRY(with_prefix("Could not read storage category " + group + ": ",
                                       platform::list_folder(folder)));
  bool stages = false;
  for (const platform::FolderEntry& item : listing) {
    if (!item.error.empty()) return fail("Could not read storage item: " + item.error);
    // A transfer's copy in the making is no item; one that a killed transfer left is cleared.
    if (platform::is_transfer_stage(item.name)) {
      stages = true;
      continue;
    }
    entries.push_back(StorageEntry{
        group,
        platform::shown_name(item.name).value_or("Item"),
        platform::path_text(folder / item.name),
        item.type == platform::EntryType::Folder ? "folder" : "file",
    });
  }
  if (stages) platform::remove_abandoned_stages(folder);
  return success();
}

}  // namespace

Result<std::vector<StorageEntry>> scan_storage(std::string_view storage_dir) {
  const fs::path root = TRY(resolve_storage_root(storage_dir));
  TRY(with_prefix("Could not create/read storage root: ", platform::create_folders(root)));
  const auto groups =
      TRY(with_prefix("Could not read storage root: ", platform::list_folder(root)));

  std::vector<StorageEntry> entries;
  for (const platform::FolderEntry& group : groups) {
    if (!group.error.empty()) return fail("Could not read storage group: " + group.error);
    // Links are followed here: a link to a folder elsewhere is a category too. Files lying
    // in the root are no category.
    if (platform::is_transfer_stage(group.name)) continue;
    const fs::path folder = root / group.name;
    if (platform::path_kind(folder) != platform::PathKind::Folder) continue;
    const std::string name = platform::unicode_text(group.name).value_or("General");
    TRY(scan_category(folder, name, entries));
  }
  return entries;
}

}  // namespace tuckbox
