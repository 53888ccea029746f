#pragma once
// The dock comes back where it was left (host/shared/window_place.h): the remembered place is
// put on the window before it is first shown, and kept once a move or resize settles, when the
// window is hidden, and at exit.
#include "host/gtk/shell.h"

namespace tuckbox::gtk {

// Before the window is first shown; without a usable place it stays centred.
void restore_window_place(Shell& shell, int minimum_width, int minimum_height);
// Follows the window's moves, resizes, maximising and hiding from now on.
void keep_window_place(Shell& shell);
// Writes the last place now (at exit).
void store_window_place();

}  // namespace tuckbox::gtk
