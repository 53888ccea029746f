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

// Moves source to target: one rename when the system allows it, else a copy followed by the
// deletion of the source. TargetExists when the target name was taken meanwhile (nothing moved).
platform::FileOpResult move_path(const std::filesystem::path& source,
                                 const std::filesystem::path& target);
// Copies a folder tree into a new folder `target` (its parents are created); the entries are
// judged by their own type, so a link to a folder is copied by the file copy. TargetExists when
// `target` is taken (nothing copied). A failure part-way leaves what was copied.
platform::FileOpResult copy_dir_recursive(const std::filesystem::path& source,
                                          const std::filesystem::path& target);

}  // namespace tuckbox
