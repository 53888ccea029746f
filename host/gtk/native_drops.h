#pragma once
// Files dragged onto the window from other programs: GTK's drag signals on the web view become
// one host event each (host/shared/native_drops.h). The drop of local files is the shell's
// alone, as on Windows: WebKit still shows the drag over the page but never delivers the drop, so
// the page gets no second copy as a DOM drop. Drags inside the page and drags of links or text
// from a browser stay WebKit's, for the page's own drop handling.

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

void forward_native_drops(Shell& shell);

}  // namespace tuckbox::gtk
