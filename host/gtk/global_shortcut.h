#pragma once
// The global shortcut on X11: a passive key grab on the root window for the key with its
// modifiers (and with NumLock and CapsLock, which would otherwise make it miss), caught by a
// GDK event filter. It shows the main window on the current desktop, focused, or hides it when
// it is already in front. Wayland has no such grab: there the refusal says so.

#include <optional>

#include "host/gtk/shell.h"
#include "services/base/result.h"
#include "services/global_shortcut_text.h"

namespace tuckbox::gtk {

// Replaces the registered shortcut; nothing only removes it. Refusals are in the user's words.
Status set_global_shortcut(Shell& shell, const std::optional<GlobalShortcut>& shortcut);

}  // namespace tuckbox::gtk
