#pragma once
// The Windows common item dialog (IFileOpenDialog) for the dialog commands: one file, or one
// folder, modal to the owner window, run to completion on the calling thread.

#include <windows.h>

#include <optional>
#include <string>

#include "services/facilities.h"

namespace tuckbox::win32 {

// The chosen path as path text, or nothing when cancelled or when the dialog cannot be shown.
std::optional<std::string> show_file_dialog(HWND owner, const DialogRequest& request);

}  // namespace tuckbox::win32
