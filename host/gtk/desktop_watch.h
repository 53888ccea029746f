#pragma once
// The shell's watch of the Desktop folder for automatic tidying: while on, changes reach the
// page as "tuckbox-desktop-changed" (no payload; the page lists the folder itself).

#include "host/gtk/shell.h"
#include "services/facilities.h"

namespace tuckbox::gtk {

DesktopWatchFacility desktop_watch_facility(Shell& shell);
void stop_desktop_watch(Shell& shell);

}  // namespace tuckbox::gtk
