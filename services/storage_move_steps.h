#pragma once
// The building blocks of the transfers: the free-name search, and the move and tree copy that
// never replace or merge into an existing entry.

#include <filesystem>

#include "services/base/result.h"
#include "services/platform/file_ops.h"

namespace tuckbox {

// The wanted path, or its first free numbered form ("report (2).txt"); a failure when all
// numbers up to 9999 are taken.
Result<std::filesystem::path> unique_destination(const std::filesystem::path& wanted);

// Moves source to target: one rename when the system allows it, else copy_into_place followed
// by the deletion of the source. TargetExists when the target name was taken meanwhile.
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
platform::FileOpResult copy_into_place(const std::filesystem::path& source,
                                       const std::filesystem::path& target, bool folder);

}  // namespace tuckbox
