/*
 * Owns the program's frameless top-level window: create sizes it from the record's logical size at
 * the system DPI and creates it with this object as creation data. The static procedure finds the
 * object through GWLP_USERDATA and forwards to handle_message, which strips the system frame,
 * hides instead of closing, and reports resizes and application messages through the events given
 * to create. run_operation maps the page's window operation names to these calls, answering JSON
 * or a refusal.
 */
#include "host/win32/window_win32.h"

#include <algorithm>

#include "host/shared/permissions.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"TuckboxMainWindow";

CommandAnswer answer(nlohmann::ordered_json value) { return CommandAnswer{true, std::move(value)}; }
CommandAnswer refuse(std::string message) { return CommandAnswer{false, std::move(message)}; }

UINT window_dpi(HWND window) {
  const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
  // A zero result, as GetDpiForWindow gives for an invalid handle, falls back to 96 so scaled
  // sizes never collapse to zero.
  return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// The window's rectangle centred in the primary monitor's work area, kept inside it.
RECT centred_in_work_area(int width, int height) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const int area_width = area.right - area.left;
  const int area_height = area.bottom - area.top;
  // Clamped before centring, so an oversized window starts at the area's top left: 1485 wide in a
  // 1280-wide area becomes 1280 at area.left.
  width = std::min(width, area_width);
  height = std::min(height, area_height);
  const int left = area.left + (area_width - width) / 2;
  const int top = area.top + (area_height - height) / 2;
  return RECT{left, top, left + width, top + height};
}

nlohmann::ordered_json size_of(const RECT& rect) {
  return {{"width", rect.right - rect.left}, {"height", rect.bottom - rect.top}};
}

}  // namespace

Status MainWindow::create(const WindowRecord& record, MainWindowEvents events) {
  record_ = record;
  events_ = std::move(events);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MainWindow::procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(32512));
  window_class.hIconSm = window_class.hIcon;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  // A class left registered by an earlier call is reused, so a second create after destroy still
  // succeeds.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("Could not register the main window class");
  }
  const UINT dpi = window_dpi(nullptr);
  const RECT place = centred_in_work_area(scaled(record.width, dpi), scaled(record.height, dpi));
  const std::wstring title = platform::wide_from_utf8(record.title);
  // Passing this as creation data lets procedure bind the object at WM_NCCREATE, which already
  // sets window_ before CreateWindowExW returns.
  window_ = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                            place.left, place.top, place.right - place.left, place.bottom - place.top,
                            nullptr, nullptr, instance, this);
  if (!window_) return fail("Could not create the main window");
  // The frame was computed before WM_NCCALCSIZE removed it: apply the frameless frame.
  SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
  return success();
}

// DestroyWindow sends WM_DESTROY to handle_message, which already clears window_ and the user
// data; the assignment covers the call with no window.
void MainWindow::destroy() {
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

void MainWindow::hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

// SW_SHOW alone leaves a minimised window iconic, hence the restore before bringing it forward.
void MainWindow::show() {
  if (!window_) return;
  ShowWindow(window_, SW_SHOW);
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

std::optional<std::string> MainWindow::set_always_on_top(bool enabled) {
  if (!window_) return "no window is available";
  if (!SetWindowPos(window_, enabled ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
    return "the window manager refused the change";
  }
  // Recorded only after SetWindowPos succeeds, so is_always_on_top reports the last state the
  // system accepted.
  always_on_top_ = enabled;
  return std::nullopt;
}

std::optional<std::string> MainWindow::start_drag() {
  if (!window_) return "no window is available";
  // With swapped mouse buttons the primary button is the right one; the high bit of
  // GetAsyncKeyState means it is down now.
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (!(GetAsyncKeyState(primary) & 0x8000)) return "the primary button is not pressed";
  // Releasing any mouse capture and posting a caption press makes the system run its own move
  // loop, as if the title bar had been pressed.
  ReleaseCapture();
  PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  return std::nullopt;
}

// Every operation is refused while there is no window; an unknown name gets the shared not-found
// message for the plugin:window| command.
CommandAnswer MainWindow::run_operation(std::string_view operation, const nlohmann::json& args) {
  if (!window_) return refuse("window not found");
  if (operation == "start_dragging") {
    if (auto error = start_drag()) return refuse(*error);
    return answer(nullptr);
  }
  if (operation == "set_always_on_top") {
    const auto value = args.find("value");
    if (value == args.end() || !value->is_boolean()) {
      return refuse("invalid args `value` for command `set_always_on_top`: expected a boolean");
    }
    if (auto error = set_always_on_top(value->get<bool>())) return refuse(*error);
    return answer(nullptr);
  }
  if (operation == "show") return show(), answer(nullptr);
  if (operation == "hide") return hide(), answer(nullptr);
  if (operation == "unminimize") {
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    return answer(nullptr);
  }
  if (operation == "internal_toggle_maximize") {
    ShowWindow(window_, IsZoomed(window_) ? SW_RESTORE : SW_MAXIMIZE);
    return answer(nullptr);
  }
  if (operation == "title") return answer(std::string(record_.title));
  if (operation == "scale_factor") return answer(static_cast<double>(window_dpi(window_)) / USER_DEFAULT_SCREEN_DPI);
  // One rectangle serves both size queries below; the comma operator makes the call fill it before
  // answer reads it.
  RECT rect{};
  if (operation == "inner_size") return GetClientRect(window_, &rect), answer(size_of(rect));
  if (operation == "outer_size") return GetWindowRect(window_, &rect), answer(size_of(rect));
  if (operation == "inner_position" || operation == "outer_position") {
    GetWindowRect(window_, &rect);
    return answer({{"x", rect.left}, {"y", rect.top}});
  }
  if (operation == "is_visible") return answer(static_cast<bool>(IsWindowVisible(window_)));
  if (operation == "is_minimized") return answer(static_cast<bool>(IsIconic(window_)));
  if (operation == "is_maximized") return answer(static_cast<bool>(IsZoomed(window_)));
  if (operation == "is_focused") return answer(GetForegroundWindow() == window_);
  if (operation == "is_decorated") return answer(false);
  if (operation == "is_resizable") return answer(true);
  if (operation == "is_always_on_top") return answer(always_on_top_);
  return refuse(not_found_message("plugin:window|" + std::string(operation)));
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE is the first message carrying the CREATESTRUCT; messages sent before it, such as
  // WM_GETMINMAXINFO, find no user data and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
    static_cast<MainWindow*>(created->lpCreateParams)->window_ = window;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle_message(message, wparam, lparam);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCALCSIZE:
      // Returning 0 for a nonzero wparam leaves the proposed window rectangle as the client area,
      // so the whole window is client and no frame is drawn.
      if (wparam) return 0;  // the client area takes the whole window: no system frame
      break;
    case WM_CLOSE:
      hide();
      return 0;
    case WM_SIZE: {
      RECT client{};
      GetClientRect(window_, &client);
      if (events_.resized) events_.resized(client);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      const UINT dpi = window_dpi(window_);
      // Minimum tracking size in physical pixels at the window's current DPI, so the logical
      // minimum holds on every monitor: 700 at 144 dpi becomes 1050.
      limits->ptMinTrackSize.x = scaled(record_.min_width, dpi);
      limits->ptMinTrackSize.y = scaled(record_.min_height, dpi);
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      // lparam carries the system's suggested rectangle for the new DPI; moving to it keeps the
      // window's logical size across monitors.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      // WM_APP through 0xBFFF is the range for private application messages; the handler's value
      // is returned, and without a handler they fall to DefWindowProcW.
      if (message >= WM_APP && message <= 0xBFFF && events_.app_message) return events_.app_message(message);
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace tuckbox::win32
