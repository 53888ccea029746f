#pragma once
// Dragging an item of the dock out of the window to another program: an OLE drag whose data is
// the file list (CF_HDROP) of a file or folder, or the address of a web item (Unicode text and
// the URL format), with the effects copy and link only, so the receiving program can never move
// a stored file away.

#include "host/win32/main_window_win32.h"
#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox::win32 {

// Runs the system's modal drag loop (DoDragDrop) until the item is dropped or the drag is
// cancelled. Call it from the main window's own message loop, never inside a WebView2 event
// handler: the page's requests already reach the commands that way (kQueueMessage). Fails when
// the primary button is not held down, or when the system refuses the drag.
Status run_drag_out(const MainWindow& window, const DragOutItem& item);

// True while run_drag_out's loop runs: our own drop targets do not take the item back in.
bool drag_out_running();

}  // namespace tuckbox::win32
