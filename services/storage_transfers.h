#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "services/platform/file_ops.h"
#include "services/base/result.h"

namespace tuckbox {

// The wanted path, or its first free numbered form ("report (2).txt"); a failure when all
// numbers up to 9999 are taken.
Result<std::filesystem::path> unique_destination(const std::filesystem::path& wanted);

// Moves source to target: one rename when the system allows it, else copy_into_place followed
// by the deletion of the source. TargetExists when the target name was taken meanwhile (nothing moved).
platform::FileOpResult move_path(const std::filesystem::path& source,
                                 const std::filesystem::path& target);
// Copies a folder tree into a new folder `target` (its parents are created); the entries are
// judged by their own type, so a link to a folder is copied by the file copy. TargetExists when
// `target` is taken. The copy is built in a transfer stage and renamed into place when
// complete (copy_into_place).
platform::FileOpResult copy_dir_recursive(const std::filesystem::path& source,
                                          const std::filesystem::path& target);
// Copies a file, or with `folder` a folder tree, into a transfer stage in the target's folder
// and renames the complete copy to `target`, so that no name ever holds a partial copy.
// TargetExists when `target` was taken meanwhile; a failed or refused copy is discarded.
platform::FileOpResult copy_into_place(const std::filesystem::path& source,
                                       const std::filesystem::path& target, bool folder);

// Commands: each answers the path text of the moved item or of the copy.
Result<std::string> move_to_storage(std::string_view source, std::string_view storage_dir,
                                    std::string_view group_name);
Result<std::string> copy_to_folder(std::string_view source, std::string_view destination_dir);
Result<std::string> move_out_of_storage(std::string_view source,
                                        std::string_view destination_dir);

}  // namespace tuckbox
