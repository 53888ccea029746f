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

// Copies the content of `source` into the new, empty folder `target`.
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
    } else {
      FileOpResult copied = as_failure(steps.copy_file_exclusive(from, to));
      if (!copied.ok()) return copied;
    }
  }
  platform::copy_folder_attributes(source, target);
  return {};
}

}  // namespace

Result<fs::path> unique_destination(const fs::path& wanted) {
  if (auto free_name = first_free_name(wanted, 1)) return std::move(free_name->path);
  return fail("no free name for " + platform::path_text(wanted.filename()));
}

FileOpResult copy_dir_recursive(const fs::path& source, const fs::path& target) {
  if (target.has_parent_path()) {
    TRY(platform::create_folders(target.parent_path()));
  }
  // Created exclusively: a folder that took the name meanwhile is never merged into.
  FileOpResult made = platform::transfer_steps().create_folder_exclusive(target);
  if (!made.ok()) return made;
  return copy_tree_into(source, target);
}

FileOpResult move_path(const fs::path& source, const fs::path& target) {
  const platform::TransferSteps& steps = platform::transfer_steps();
  FileOpResult renamed = steps.rename_no_replace(source, target);
  if (renamed.outcome != FileOpOutcome::Failed) return renamed;
  // The rename's error is dropped: typically the target lies on another volume.
  if (platform::path_kind(source) == platform::PathKind::Folder) {
    FileOpResult copied = copy_dir_recursive(source, target);
    if (!copied.ok()) return copied;
    TRY(steps.remove_tree(source));
    return {};
  }
  FileOpResult copied = steps.copy_file_exclusive(source, target);
  if (!copied.ok()) return copied;
  TRY(steps.remove_file(source));
  return {};
}

}  // namespace tuckbox
