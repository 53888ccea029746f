#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "services/result.h"

namespace tuckbox {

// The wanted path, or its first free numbered form ("report (2).txt"); a failure when all
// numbers up to 9999 are taken.
Result<std::filesystem::path> unique_destination(const std::filesystem::path& wanted);

// Commands: each answers the path text of the moved item or of the copy.
Result<std::string> move_to_storage(std::string_view source, std::string_view storage_dir,
                                    std::string_view group_name);
Result<std::string> copy_to_folder(std::string_view source, std::string_view destination_dir);
Result<std::string> move_out_of_storage(std::string_view source,
                                        std::string_view destination_dir);

}  // namespace tuckbox
