#pragma once
// The global shortcut on Windows: RegisterHotKey on the main window, whose WM_HOTKEY shows it
// (restored, on the current virtual desktop, in front) or hides it when it already is in front.

#include <optional>

#include "host/win32/main_window_win32.h"
#include "services/base/result.h"
#include "services/global_shortcut_text.h"

namespace tuckbox::win32 {

// Replaces the registered shortcut; nothing only removes it. A refused new shortcut leaves the
// one before in force.
Status set_global_shortcut(const MainWindow& window, const std::optional<GlobalShortcut>& shortcut);

// What WM_HOTKEY does.
void toggle_main_window(const MainWindow& window);

}  // namespace tuckbox::win32
