/*
 * Wraps the main window's operations and the file dialog into the facility records handed to the
 * commands. Each callback captures the window by reference and forwards to the window, drag,
 * shortcut or dialog function.
 */
#include "host/win32/facilities_win32.h"

#include "host/win32/drag_out_win32.h"
#include "host/win32/file_dialogs_win32.h"
#include "host/win32/global_shortcut_win32.h"

namespace tuckbox::win32 {

WindowFacility main_window_facility(const MainWindow& window) {
  WindowFacility facility;
  facility.hide_main_window = [&window] { hide_main_window(window); };
  facility.set_always_on_top = [&window](bool enabled) {
    return set_always_on_top(window, enabled);
  };
  facility.start_drag = [&window] { return start_window_drag(window); };
  // Commands run from the window's own queue message, outside the web view's handlers.
  facility.start_drag_out = [&window](const DragOutItem& item) {
    return run_drag_out(window, item);
  };
  facility.set_global_shortcut = [&window](const std::optional<GlobalShortcut>& shortcut) {
    return set_global_shortcut(window, shortcut);
  };
  return facility;
}

DialogFacility file_dialog_facility(const MainWindow& owner) {
  DialogFacility facility;
  // The dialog's owner is the window handle as read at each call, not when the facility was built.
  facility.show = [&owner](const DialogRequest& request) {
    return show_file_dialog(owner.hwnd, request);
  };
  return facility;
}

}  // namespace tuckbox::win32
