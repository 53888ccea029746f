#pragma once
// Files dragged onto the window from other programs: GTK's drag signals on the web view become
// the host events "tuckbox-files-dragging" / "tuckbox-files-dropped" and the window's
// drag-and-drop stream (enter / over / drop / leave). Every handler returns FALSE, so WebKit's
// own handling of the same drag, including drags inside the page, goes on as before.

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

void forward_native_drops(Shell& shell);

}  // namespace tuckbox::gtk
