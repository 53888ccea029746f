#include "host/win32/global_shortcut_win32.h"

#include <shobjidl.h>

#include <optional>
#include <string>

#include "services/global_shortcut_text.h"
#include "services/platform/platform.h"

namespace tuckbox::win32 {
namespace {

struct Registered {
  HWND hwnd = nullptr;
  int id = 0;
  UINT modifiers = 0;
  UINT virtual_key = 0;
};

// The hot key in force, if any; only the main thread touches it. A new one is registered under
// the other id before the old one goes, so a refusal keeps the old one working.
std::optional<Registered> current;

UINT hot_key_modifiers(unsigned modifiers) {
  UINT flags = MOD_NOREPEAT;  // holding the keys toggles once
  if (modifiers & kShortcutCtrl) flags |= MOD_CONTROL;
  if (modifiers & kShortcutAlt) flags |= MOD_ALT;
  if (modifiers & kShortcutShift) flags |= MOD_SHIFT;
  if (modifiers & kShortcutSuper) flags |= MOD_WIN;
  return flags;
}

void unregister_current() {
  if (current) UnregisterHotKey(current->hwnd, current->id);
  current.reset();
}

// False only when the system knows the window sits on another virtual desktop (Wine has no
// virtual desktops, and no manager to ask).
bool on_current_desktop(HWND hwnd) {
  IVirtualDesktopManager* manager = nullptr;
  if (FAILED(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                              IID_IVirtualDesktopManager, reinterpret_cast<void**>(&manager)))) {
    return true;
  }
  BOOL on_current = TRUE;
  if (FAILED(manager->IsWindowOnCurrentVirtualDesktop(hwnd, &on_current))) on_current = TRUE;
  manager->Release();
  return on_current != FALSE;
}

}  // namespace

Status set_global_shortcut(const MainWindow& window,
                           const std::optional<GlobalShortcut>& shortcut) {
  if (!window.hwnd) return fail("the window does not exist");
  if (!shortcut) {
    unregister_current();
    return success();
  }
  const Registered wanted{window.hwnd, current && current->id == 1 ? 2 : 1,
                          hot_key_modifiers(shortcut->modifiers), shortcut->windows_virtual_key};
  if (current && current->hwnd == wanted.hwnd && current->modifiers == wanted.modifiers &&
      current->virtual_key == wanted.virtual_key) {
    return success();
  }
  if (!RegisterHotKey(wanted.hwnd, wanted.id, wanted.modifiers, wanted.virtual_key)) {
    const DWORD code = GetLastError();
    if (code == ERROR_HOTKEY_ALREADY_REGISTERED) {
      return fail(shortcut_taken_message(*shortcut));
    }
    return fail(platform::system_error_text(static_cast<int>(code)));
  }
  unregister_current();
  current = wanted;
  return success();
}

void toggle_main_window(const MainWindow& window) {
  const HWND hwnd = window.hwnd;
  if (!hwnd) return;
  MainWindowState state;
  state.visible = IsWindowVisible(hwnd) != FALSE;
  state.minimised = IsIconic(hwnd) != FALSE;
  state.in_front = GetForegroundWindow() == hwnd;
  if (shortcut_action(state) == ShortcutAction::Hide) {
    hide_main_window(window);
    return;
  }
  // Shown again after hiding, a window comes up on the desktop in use.
  if (state.visible && !on_current_desktop(hwnd)) ShowWindow(hwnd, SW_HIDE);
  show_main_window(window);
}

}  // namespace tuckbox::win32
