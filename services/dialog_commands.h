#pragma once
#include <optional>
#include <string>

#include "services/facilities.h"

namespace tuckbox {

// Each answers the chosen path text, or nothing on cancel, on failure or without dialogs.
std::optional<std::string> pick_file(const DialogFacility& dialogs);
std::optional<std::string> pick_folder(const DialogFacility& dialogs);
std::optional<std::string> pick_storage_dir(const DialogFacility& dialogs);
std::optional<std::string> pick_folder_for_export(const DialogFacility& dialogs);

}  // namespace tuckbox
