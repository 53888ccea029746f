#pragma once
// The building blocks of the transfers: the free-name search, and the move and tree copy that
// never replace or merge into an existing entry.

#include <filesystem>
#include <string_view>
#include <vector>

#include "services/base/result.h"
#include "services/platform/file_ops.h"

namespace tuckbox {

// The failure of a move whose source changed while it was copied.
inline constexpr std::string_view kStillBeingWritten =
    "the item is still being written (it changed while it was copied)";

// One entry a copy was made from, as it was when the copy read it.
struct CopiedEntry {
  std::filesystem::path path;
  platform::EntryStamp stamp;
};
// Everything one copy read: the source first, then each folder before its entries.
using CopyRecord = std::vector<CopiedEntry>;

// The wanted path, or its first free numbered form ("report (2).txt"); a failure when all
// numbers up to 9999 are taken.
Result<std::filesystem::path> unique_destination(const std::filesystem::path& wanted);

// Moves source to target: one rename when the system allows it, else copy_into_place followed
// by the deletion of what was copied. A source that changed during the copy is left whole and
// the copy discarded (kStillBeingWritten). TargetExists when the target name was taken
// meanwhile.
platform::FileOpResult move_path(const std::filesystem::path& source,
                                 const std::filesystem::path& target);
// Copies a folder tree into a new folder `target` (its parents are created); the entries are
// judged by their own type, so a link to a folder is copied by the file copy. TargetExists when
// `target` is taken. The copy is built with copy_into_place.
platform::FileOpResult copy_dir_recursive(const std::filesystem::path& source,
                                          const std::filesystem::path& target);
// Copies a file, or with `folder` a folder tree, into a transfer stage in the target's folder
// and renames the complete copy to `target`, so that no name ever holds a partial copy.
// TargetExists when `target` was taken meanwhile; a failed or refused copy is discarded.
// With a record, the stamps of everything copied go into it, and a source that changed
// before the copy was complete fails with kStillBeingWritten.
platform::FileOpResult copy_into_place(const std::filesystem::path& source,
                                       const std::filesystem::path& target, bool folder,
                                       CopyRecord* record = nullptr);

}  // namespace tuckbox
