/*
 * Puts the program's icon in the notification area and runs its menu. create_tray builds the popup
 * menu from the shared entries, uses the given icon or loads the program's own, and creates a
 * hidden top-level window whose creation parameter is the Tray, then adds the icon. The window
 * procedure reads that Tray back from the window's user data: icon events open the menu and run
 * the chosen entry through run_tray_entry, and TaskbarCreated adds the icon again. TrayDeleter
 * removes the icon before destroying the window, the menu and any icon loaded here.
 */
#include "host/win32/tray_win32.h"

#include <shellapi.h>
#include <windowsx.h>

#include <string_view>

#include "host/win32/program_icon_win32.h"
#include "services/platform/platform.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {

struct Tray {
  TrayActions actions;
  HWND window = nullptr;
  HMENU menu = nullptr;
  HICON icon = nullptr;
  // True only when create_tray loaded the icon itself; an icon passed in options is never
  // destroyed here.
  bool owns_icon = false;
  // Zero until create_tray registers the message after the window exists, so the procedure ignores
  // it until then.
  UINT taskbar_created = 0;
  // Tracks whether the restart entry is in the menu now; it changes only when the menu edit
  // succeeds.
  bool engine_restart_offered = false;
};

namespace {

constexpr const wchar_t* kWindowClass = L"TuckboxTrayWindow";

Failure last_system_failure() {
  return fail(platform::system_error_text(platform::last_error_code()));
}

NOTIFYICONDATAW icon_data(const Tray& tray) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = tray.window;
  data.uID = kTrayIconId;
  // Under version 4 the shell shows the szTip text only when NIF_SHOWTIP is set.
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kTrayCallbackMessage;
  data.hIcon = tray.icon;
  wcscpy_s(data.szTip, L"Tuckbox");
  return data;
}

bool add_icon(const Tray& tray) {
  NOTIFYICONDATAW data = icon_data(tray);
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  // Version 4: the pointer position comes with each event, and one event per click.
  data.uVersion = NOTIFYICON_VERSION_4;
  // The version can only be set once the icon exists; if this call fails, the failure is ignored
  // and the icon stays.
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  return true;
}

// Opens the menu with its lower left corner at the point and runs the chosen entry.
void open_menu(const Tray& tray, POINT at) {
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(tray.window);
  // TPM_RETURNCMD returns the chosen command, or 0 when the menu is dismissed, instead of posting
  // WM_COMMAND, so the entry runs here.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(tray.menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_BOTTOMALIGN,
                       at.x, at.y, tray.window, nullptr));
  // Together with the foreground taken above, this lets the menu open and close properly the next
  // time.
  PostMessageW(tray.window, WM_NULL, 0, 0);
  for (const auto& entry : tray_menu_entries()) {
    if (entry.command == chosen) run_tray_entry(tray.actions, entry.id);
  }
  // The restart entry is added by offer_engine_restart, not by build_menu, so it is matched
  // separately.
  if (chosen == kEngineRestartEntry.command) run_tray_entry(tray.actions, kEngineRestartEntry.id);
}

void on_icon_event(const Tray& tray, WPARAM wparam, LPARAM lparam) {
  // Under version 4, wParam holds the pointer's screen position and lParam's low word holds the
  // event. For example, wParam 0x01F40320 gives x 800 and y 500.
  const POINT at{GET_X_LPARAM(wparam), GET_Y_LPARAM(wparam)};
  switch (LOWORD(lparam)) {
    case WM_LBUTTONUP:
      if (tray.actions.show_window) tray.actions.show_window();
      open_menu(tray, at);
      break;
    case WM_RBUTTONUP:
      open_menu(tray, at);
      break;
    default:  // presses, NIN_SELECT and WM_CONTEXTMENU repeat the same clicks
      break;
  }
}

LRESULT CALLBACK tray_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // WM_NCCREATE is the first message that carries lpCreateParams. Any earlier message sees a
    // null Tray and falls through to DefWindowProcW.
    auto* tray = static_cast<Tray*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tray));
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  const auto* tray = reinterpret_cast<const Tray*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (tray && message == kTrayCallbackMessage) {
    on_icon_event(*tray, wparam, lparam);
    return 0;
  }
  if (tray && tray->taskbar_created && message == tray->taskbar_created) {
    add_icon(*tray);  // the new taskbar starts without our icon
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

Status register_window_class(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = tray_window_procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kWindowClass;
  // A class left registered by an earlier create_tray counts as success.
  if (RegisterClassExW(&window_class) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
    return success();
  return last_system_failure();
}

Status build_menu(Tray& tray) {
  tray.menu = CreatePopupMenu();
  if (!tray.menu) return last_system_failure();
  for (const auto& entry : tray_menu_entries()) {
    if (!AppendMenuW(tray.menu, MF_STRING, entry.command,
                     platform::wide_from_utf8(entry.label).c_str()))
      return last_system_failure();
  }
  return success();
}

}  // namespace

void TrayDeleter::operator()(Tray* tray) const {
  if (tray->window) {
    NOTIFYICONDATAW data = icon_data(*tray);
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(tray->window);
  }
  if (tray->menu) DestroyMenu(tray->menu);
  if (tray->owns_icon && tray->icon) DestroyIcon(tray->icon);
  delete tray;
}

Result<TrayHandle> create_tray(const TrayOptions& options) {
  const HINSTANCE instance = options.instance ? options.instance : GetModuleHandleW(nullptr);
  TrayHandle tray(new Tray{});
  tray->actions = options.actions;
  // On an early return, the handle's deleter frees whatever has been made so far; the window is
  // still null here, so no icon removal is attempted.
  if (auto built = build_menu(*tray); !built) return fail(built.error());
  tray->icon = options.icon;
  if (!tray->icon) {
    tray->icon =
        load_program_icon(instance, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    tray->owns_icon = true;
  }
  if (auto registered = register_window_class(instance); !registered)
    return fail(registered.error());
  // A hidden top-level window: message-only windows never get the TaskbarCreated broadcast.
  tray->window = CreateWindowExW(0, kWindowClass, L"Tuckbox tray", WS_OVERLAPPED, 0, 0, 0, 0,
                                 nullptr, nullptr, instance, tray.get());
  if (!tray->window) return last_system_failure();
  tray->taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
  if (!add_icon(*tray)) return fail("the notification area refused the icon");
  return tray;
}

void offer_engine_restart(Tray& tray, bool offered) {
  // Does nothing when the entry is already in the requested state or when there is no menu.
  if (offered == tray.engine_restart_offered || !tray.menu) return;
  const bool done =
      offered ? InsertMenuW(tray.menu, 3, MF_BYCOMMAND | MF_STRING, kEngineRestartEntry.command,
                            platform::wide_from_utf8(kEngineRestartEntry.label).c_str())
              : DeleteMenu(tray.menu, kEngineRestartEntry.command, MF_BYCOMMAND);
  if (done) tray.engine_restart_offered = offered;  // else the menu stays as it was
}

HWND tray_window(const Tray& tray) { return tray.window; }

}  // namespace tuckbox::win32
