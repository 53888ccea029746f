#pragma once
// The tray icon and its menu: "Open Tuckbox", "Hide Tuckbox", "Exit".
//
// Two kinds of tray exist on Linux desktops. X11 system trays (XEmbed: trayer, stalonetray,
// XFCE, MATE, LXDE, most window-manager panels) are served by GtkStatusIcon, which reports the
// pointer's button releases: a left release shows the window and opens the menu, a right
// release opens the menu. Desktops with a StatusNotifier host on the session bus (KDE Plasma,
// GNOME with the AppIndicator extension, ...) show only AppIndicator icons, whose host opens
// the menu itself and reports no left click: there the menu's "Open Tuckbox" and a middle click
// show the window. The StatusNotifier host is looked up once at start.

#include "host/gtk/shell.h"
#include "services/base/result.h"

namespace tuckbox::gtk {

// Creates the icon (from the logo) and its menu; the error text of the tray facility when that
// fails.
Status create_tray(Shell& shell, GdkPixbuf* logo);
void remove_tray(Shell& shell);

// The logo for the tray and the window icon; null when the embedded image does not decode.
GdkPixbuf* load_logo_pixbuf();

}  // namespace tuckbox::gtk
