#pragma once
// The global shortcut on Windows: RegisterHotKey on the main window, whose WM_HOTKEY shows it
// (restored, on the current virtual desktop, in front) or hides it when it already is in front.

#include <string_view>

#include "host/win32/main_window_win32.h"
#include "services/base/result.h"

namespace tuckbox::win32 {

// Replaces the registered shortcut; "" only removes it. A refused new shortcut leaves the one
// before in force. The text is the document's ("Ctrl+Alt+T").
Status set_global_shortcut(const MainWindow& window, std::string_view text);

// What WM_HOTKEY does.
void toggle_main_window(const MainWindow& window);

}  // namespace tuckbox::win32
