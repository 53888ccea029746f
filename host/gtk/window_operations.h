#pragma once
// What the shell does to its main window for the tray, the close request, the commands and the
// page's built-in window operations.

#include <optional>
#include <string>

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

void hide_main_window(Shell& shell);
// Show, then un-minimise, then focus.
void show_main_window(Shell& shell);
void set_keep_above(Shell& shell, bool enabled);
// Starts the window manager's move loop from the press that is still held down; the error text
// when there is none.
std::optional<std::string> start_move_drag(Shell& shell);

// Remembers every button press on the web view for start_move_drag.
void track_pointer_presses(Shell& shell);

}  // namespace tuckbox::gtk
