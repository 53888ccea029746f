#include "services/storage_move_steps.h"

#include <set>

#include "services/platform/platform.h"
#include "services/storage_names.h"

namespace tuckbox {

namespace fs = std::filesystem;
using platform::FileOpOutcome;
using platform::FileOpResult;

namespace {

// Inside a folder this copy has just created, a taken name is a plain failure.
FileOpResult as_failure(FileOpResult result) {
  if (result.outcome == FileOpOutcome::TargetExists) result.outcome = FileOpOutcome::Failed;
  return result;
}

// Copies the content of `source` into the new, empty folder `target`; the folders inside get
// their originals' permissions and times once complete, `target` itself is left to the caller.
// With a record, each entry's stamp is taken before it is read and added to it, a folder
// before its entries.
FileOpResult copy_tree_into(const fs::path& source, const fs::path& target, CopyRecord* record) {
  const platform::TransferSteps& steps = platform::transfer_steps();
  for (const platform::FolderEntry& entry : TRY(platform::list_folder(source))) {
    if (!entry.error.empty()) return fail(entry.error);
    const fs::path from = source / entry.name;
    const fs::path to = target / entry.name;
    if (record) record->push_back({from, TRY(platform::entry_stamp(from))});
    if (entry.type == platform::EntryType::Folder) {
      FileOpResult made = as_failure(steps.create_folder_exclusive(to));
      if (!made.ok()) return made;
      FileOpResult copied = copy_tree_into(from, to, record);
      if (!copied.ok()) return copied;
      platform::copy_folder_attributes(from, to);
    } else {
      FileOpResult copied = as_failure(steps.copy_file_exclusive(from, to));
      if (!copied.ok()) return copied;
    }
  }
  return {};
}

// True when every recorded entry still looks as it did when it was copied and no folder holds
// an entry the copy did not see (a folder's time alone can miss an entry added within the same
// clock tick).
bool unchanged_since(const CopyRecord& record) {
  std::set<fs::path> copied;
  for (const CopiedEntry& entry : record) {
    auto now = platform::entry_stamp(entry.path);
    if (!now || !(now.value() == entry.stamp)) return false;
    copied.insert(entry.path);
  }
  for (const CopiedEntry& entry : record) {
    if (platform::path_kind(entry.path) != platform::PathKind::Folder) continue;
    if (&entry != &record.front() && entry.stamp.type != platform::EntryType::Folder) continue;
    auto listed = platform::list_folder(entry.path);
    if (!listed) return false;
    for (const platform::FolderEntry& inside : listed.value()) {
      if (!inside.error.empty() || !copied.contains(entry.path / inside.name)) return false;
    }
  }
  return true;
}

// Deletes what the copy was made from, deepest first: a file only when it still looks as it
// was copied, a folder only when that left it empty. What was added or changed after the check
// stays where it is, so nothing that has no copy is ever deleted.
Status remove_copied(const CopyRecord& record) {
  const platform::TransferSteps& steps = platform::transfer_steps();
  if (record.empty()) return success();
  // A link given as the source goes itself; what it leads to is not the mover's.
  if (record.front().stamp.type == platform::EntryType::Link) {
    auto now = platform::entry_stamp(record.front().path);
    if (now && now.value() == record.front().stamp) TRY(steps.remove_file(record.front().path));
    return success();
  }
  for (const CopiedEntry& entry : record) {
    if (entry.stamp.type == platform::EntryType::Folder) platform::allow_removal_inside(entry.path);
  }
  for (auto entry = record.rbegin(); entry != record.rend(); ++entry) {
    if (entry->stamp.type == platform::EntryType::Folder) {
      Status removed = steps.remove_empty_folder(entry->path);
      // A folder that something new went into stays with it.
      if (!removed) {
        auto left = platform::list_folder(entry->path);
        if (!left || left.value().empty()) return removed;
      }
      continue;
    }
    auto now = platform::entry_stamp(entry->path);
    if (!now || !(now.value() == entry->stamp)) continue;
    TRY(steps.remove_file(entry->path));
  }
  return success();
}

}  // namespace

Result<fs::path> unique_destination(const fs::path& wanted) {
  if (auto free_name = first_free_name(wanted, 1)) return std::move(free_name->path);
  return fail("no free name for " + platform::path_text(wanted.filename()));
}

FileOpResult copy_into_place(const fs::path& source, const fs::path& target, bool folder,
                             CopyRecord* record) {
  const platform::TransferSteps& steps = platform::transfer_steps();
  const fs::path destination = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The stage lives in the destination folder, so that folder must exist before it can.
  TRY(platform::create_folders(destination));
  platform::remove_abandoned_stages(destination);
  const platform::TransferStage stage = TRY(platform::TransferStage::create(destination));
  const fs::path staged = stage.path() / target.filename();
  if (record) {
    record->clear();
    record->push_back({source, TRY(platform::entry_stamp(source))});
  }
  FileOpResult copied;
  if (folder) {
    copied = as_failure(steps.create_folder_exclusive(staged));
    if (copied.ok()) copied = copy_tree_into(source, staged, record);
  } else {
    copied = as_failure(steps.copy_file_exclusive(source, staged));
  }
  if (!copied.ok()) return copied;
  // A copy of something that changed meanwhile is not the item: it goes with its stage.
  if (record && !unchanged_since(*record)) return fail(std::string(kStillBeingWritten));
  // Never over an entry that took the name meanwhile: the caller then picks another name.
  FileOpResult placed = steps.rename_into_place(staged, target);
  if (!placed.ok()) return placed;
  // Only now: a folder without write permission could not have been renamed into place.
  if (folder) platform::copy_folder_attributes(source, target);
  platform::sync_folder(destination);
  return placed;
}

FileOpResult copy_dir_recursive(const fs::path& source, const fs::path& target) {
  if (target.has_parent_path()) {
    TRY(platform::create_folders(target.parent_path()));
  }
  // A name already taken costs no copy; one taken during the copy is found by the rename.
  if (platform::path_exists(target)) return {FileOpOutcome::TargetExists, {}};
  return copy_into_place(source, target, /*folder=*/true);
}

FileOpResult move_path(const fs::path& source, const fs::path& target) {
  const platform::TransferSteps& steps = platform::transfer_steps();
  FileOpResult renamed = steps.rename_no_replace(source, target);
  if (renamed.outcome != FileOpOutcome::Failed) return renamed;
  // The rename's error is dropped: typically the target lies on another volume. The source is
  // deleted only once its complete copy has its final name, and only as far as it was copied.
  const bool folder = platform::path_kind(source) == platform::PathKind::Folder;
  CopyRecord record;
  FileOpResult copied = copy_into_place(source, target, folder, &record);
  if (!copied.ok()) return copied;
  TRY(remove_copied(record));
  return {};
}

}  // namespace tuckbox
