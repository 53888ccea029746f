#pragma once
// The notification-area icon and its menu (host/shared/tray_menu.h) "Open Tuckbox" / "Hide Tuckbox"
// / "Tidy desktop" / "Exit". A left button release shows the window and opens the menu; a right
// button release only opens it. The icon comes back when the taskbar restarts (TaskbarCreated).

#include <windows.h>

#include <functional>
#include <memory>

#include "host/shared/tray_menu.h"
#include "services/base/result.h"

namespace tuckbox::win32 {

struct TrayOptions {
  HINSTANCE instance = nullptr;  // nullptr: the program's own module
  HICON icon = nullptr;          // nullptr: the program's icon at the notification area's size
  TrayActions actions;
};

// Posted by the shell to the tray's window with the icon's pointer events.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 2;
inline constexpr UINT kTrayIconId = 1;

struct Tray;
struct TrayDeleter {
  void operator()(Tray* tray) const;  // removes the icon and its window
};
using TrayHandle = std::unique_ptr<Tray, TrayDeleter>;

Result<TrayHandle> create_tray(const TrayOptions& options);

// Shows or removes the menu entry that restarts the web engine (a newer one is installed).
void offer_engine_restart(Tray& tray, bool offered);

// The hidden top-level window that owns the icon and the menu (it receives the icon's events
// and the TaskbarCreated broadcast).
HWND tray_window(const Tray& tray);

}  // namespace tuckbox::win32
