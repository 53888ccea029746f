#pragma once
// The main window as the page's built-in window operations see it.

#include "host/shared/window_operations.h"
#include "host/win32/main_window_win32.h"

namespace tuckbox::win32 {

// Refers to `window` for its whole life.
WindowHooks window_hooks(const MainWindow& window);

}  // namespace tuckbox::win32
