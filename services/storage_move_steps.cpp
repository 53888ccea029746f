#include "services/storage_move_steps.h"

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
FileOpResult copy_tree_into(const fs::path& source, const fs::path& target) {
  const platform::TransferSteps& steps = platform::transfer_steps();
  for (const platform::FolderEntry& entry : TRY(platform::list_folder(source))) {
    if (!entry.error.empty()) return fail(entry.error);
    const fs::path from = source / entry.name;
    const fs::path to = target / entry.name;
    if (entry.type == platform::EntryType::Folder) {
      FileOpResult made = as_failure(steps.create_folder_exclusive(to));
      if (!made.ok()) return made;
      FileOpResult copied = copy_tree_into(from, to);
      if (!copied.ok()) return copied;
      platform::copy_folder_attributes(from, to);
    } else {
      FileOpResult copied = as_failure(steps.copy_file_exclusive(from, to));
      if (!copied.ok()) return copied;
    }
  }
  return {};
}

}  // namespace

Result<fs::path> unique_destination(const fs::path& wanted) {
  if (auto free_name = first_free_name(wanted, 1)) return std::move(free_name->path);
  return fail("no free name for " + platform::path_text(wanted.filename()));
}

FileOpResult copy_into_place(const fs::path& source, const fs::path& target, bool folder) {
  const platform::TransferSteps& steps = platform::transfer_steps();
  const fs::path destination = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The stage lives in the destination folder, so that folder must exist before it can.
  TRY(platform::create_folders(destination));
  platform::remove_abandoned_stages(destination);
  auto stage = platform::TransferStage::create(destination);
  if (!stage) return fail(stage.error());
  const fs::path staged = stage.value().path() / target.filename();
  FileOpResult copied;
  if (folder) {
    copied = as_failure(steps.create_folder_exclusive(staged));
    if (copied.ok()) copied = copy_tree_into(source, staged);
  } else {
    copied = as_failure(steps.copy_file_exclusive(source, staged));
  }
  if (!copied.ok()) return copied;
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
  // deleted only once its complete copy has its final name.
  const bool folder = platform::path_kind(source) == platform::PathKind::Folder;
  FileOpResult copied = copy_into_place(source, target, folder);
  if (!copied.ok()) return copied;
  TRY(folder ? steps.remove_tree(source) : steps.remove_file(source));
  return {};
}

}  // namespace tuckbox
