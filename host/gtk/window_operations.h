#pragma once
// What the shell does to its main window for the tray, the close request, the commands and the
// page's built-in window operations.

#include "host/gtk/shell.h"
#include "host/shared/window_operations.h"
#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox::gtk {

void hide_main_window(Shell& shell);
// Show, then un-minimise, then focus.
void show_main_window(Shell& shell);
void set_keep_above(Shell& shell, bool enabled);
// Starts the window manager's move loop from the press that is still held down; fails when
// there is none.
Status start_move_drag(Shell& shell);

// The main window as the commands see it; built once, it refers to `shell` for its whole life.
WindowFacility window_facility(Shell& shell);
// The main window as the page's built-in window operations see it; refers to `shell` likewise.
WindowHooks window_hooks(Shell& shell);

// Remembers every button press on the web view for start_move_drag.
void track_pointer_presses(Shell& shell);

}  // namespace tuckbox::gtk
