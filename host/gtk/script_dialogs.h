#pragma once
// The page's alert, confirm and prompt as the program's own dialogs: titled "Tuckbox", owned by
// and centred on the dock, modal to it, in the desktop's GTK theme. They are answered
// asynchronously (no nested main loop); the page gets the same answers as from WebKit's own
// boxes. A view driven by WebDriver keeps WebKit's boxes, which WebDriver's alert commands answer.

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

void show_script_dialogs_as_own(Shell& shell);

}  // namespace tuckbox::gtk
