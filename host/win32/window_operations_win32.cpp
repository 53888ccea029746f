/*
 * Adapts the main window to the shared WindowHooks: each hook is a lambda holding a pointer to the
 * MainWindow and reading its hwnd only when called, so every query answers from the window's
 * current Win32 state.
 */
#include "host/win32/window_operations_win32.h"

#include <string>

#include "host/shared/app_description.h"

namespace tuckbox::win32 {
namespace {

WindowSize size_of(const RECT& rect) { return {rect.right - rect.left, rect.bottom - rect.top}; }

}  // namespace

WindowHooks window_hooks(const MainWindow& window) {
  const MainWindow* w = &window;
  WindowHooks hooks;
  hooks.exists = [w] { return w->hwnd != nullptr; };
  hooks.start_dragging = [w] { return start_window_drag(*w); };
  hooks.set_always_on_top = [w](bool enabled) { return set_always_on_top(*w, enabled); };
  hooks.show = [w] { show_main_window(*w); };
  hooks.hide = [w] { hide_main_window(*w); };
  hooks.unminimize = [w] {
    // Restores only when minimised, so a maximised or normal window is left as it is.
    if (IsIconic(w->hwnd)) ShowWindow(w->hwnd, SW_RESTORE);
  };
  hooks.toggle_maximize = [w] {
    ShowWindow(w->hwnd, IsZoomed(w->hwnd) ? SW_RESTORE : SW_MAXIMIZE);
  };
  hooks.title = [] { return std::string(main_window_record().title); };
  hooks.scale_factor = [w] {
    // Dots per inch over 96: a window at 144 dpi reports 1.5.
    return static_cast<double>(window_dpi(w->hwnd)) / USER_DEFAULT_SCREEN_DPI;
  };
  hooks.inner_size = [w] {
    RECT rect{};
    GetClientRect(w->hwnd, &rect);
    return size_of(rect);
  };
  hooks.outer_size = [w] {
    RECT rect{};
    GetWindowRect(w->hwnd, &rect);
    return size_of(rect);
  };
  hooks.position = [w] {
    RECT rect{};
    GetWindowRect(w->hwnd, &rect);
    return WindowPoint{rect.left, rect.top};
  };
  hooks.is_visible = [w] { return IsWindowVisible(w->hwnd) != FALSE; };
  hooks.is_minimized = [w] { return IsIconic(w->hwnd) != FALSE; };
  hooks.is_maximized = [w] { return IsZoomed(w->hwnd) != FALSE; };
  hooks.is_focused = [w] { return GetForegroundWindow() == w->hwnd; };
  // Fixed answers, not read from the window's styles.
  hooks.is_decorated = [] { return false; };
  hooks.is_resizable = [] { return true; };
  hooks.is_always_on_top = [w] {
    // Read from the extended style on each call, so a topmost change made by any other path is
    // seen too.
    return (GetWindowLongPtrW(w->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  };
  return hooks;
}

}  // namespace tuckbox::win32
