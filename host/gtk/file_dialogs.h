#pragma once
// The native dialogs lent to the dialog commands: GTK's file chooser, modal, run to completion.

#include <optional>
#include <string>

#include "services/facilities.h"

namespace tuckbox::gtk {

// The chosen path as path text, or nothing when cancelled.
std::optional<std::string> show_file_dialog(const DialogRequest& request);

}  // namespace tuckbox::gtk
