#pragma once
// The frameless window's resize edges on Linux, as on Windows: a press of the primary button
// within kResizeBorder pixels of the window's outline starts the system's resize from that edge
// or corner (host/win32/window_edges.h has the rule both use). The web view covers the whole
// window, so the press is taken from the view before the page sees it.
#include "host/gtk/shell.h"

namespace tuckbox::gtk {

void resize_from_edges(Shell& shell);

}  // namespace tuckbox::gtk
