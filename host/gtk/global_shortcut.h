#pragma once
// The global shortcut on X11: a passive key grab on the root window for the key with its
// modifiers (and with NumLock and CapsLock, which would otherwise make it miss), caught by a
// GDK event filter. It shows the main window on the current desktop, focused, or hides it when
// it is already in front. Wayland has no such grab: there the refusal says so.

#include <string_view>

#include "host/gtk/shell.h"
#include "services/base/result.h"

namespace tuckbox::gtk {

// Replaces the registered shortcut; "" only removes it. The text is the document's
// ("Ctrl+Alt+T"); refusals are in the user's words.
Status set_global_shortcut(Shell& shell, std::string_view text);

}  // namespace tuckbox::gtk
