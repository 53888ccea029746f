#pragma once
// The three transfer commands; each answers the path text of the moved item or of the copy.

#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox {

Result<std::string> move_to_storage(std::string_view source, std::string_view storage_dir,
                                    std::string_view group_name);
Result<std::string> copy_to_folder(std::string_view source, std::string_view destination_dir);
Result<std::string> move_out_of_storage(std::string_view source, std::string_view destination_dir);

}  // namespace tuckbox
