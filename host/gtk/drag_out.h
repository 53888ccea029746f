#pragma once
// Dragging an item of the dock out of the window to another program: a GTK drag source that
// offers the item as text/uri-list (a web item also as text/plain) with the actions copy and
// link only, so the receiving program can never move a stored file away.

#include <gtk/gtk.h>

#include "host/gtk/shell.h"
#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox::gtk {

// Starts the drag from the press that is still held on the web view; fails when there is none.
Status start_drag_out(Shell& shell, const DragOutItem& item);

// True for a drag that start_drag_out began: the window does not take it back in.
bool is_drag_out(GdkDragContext* context);

// True while the primary button is held (a drag, of the window or out of it, may start).
bool primary_button_is_down(GtkWidget* widget);

}  // namespace tuckbox::gtk
