#pragma once
// The window and dialog facilities lent to the commands, built once over the main window.

#include "host/win32/main_window_win32.h"
#include "services/facilities.h"

namespace tuckbox::win32 {

// Both keep a reference to the window, which lives as long as the program.
WindowFacility main_window_facility(const MainWindow& window);
// Dialogs owned by the main window.
DialogFacility file_dialog_facility(const MainWindow& owner);

}  // namespace tuckbox::win32
