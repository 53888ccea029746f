#include "host/win32/main_window_win32.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

#include "host/win32/program_icon_win32.h"
#include "host/win32/window_edges.h"
#include "host/win32/window_placement.h"
#include "services/platform/platform.h"

namespace tuckbox::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"TuckboxMainWindow";
// The document's own background (--bg of the page's stylesheet): the resize strip around the
// web view and the window before the page is drawn show it.
constexpr COLORREF kDocumentBackground = RGB(0x10, 0x13, 0x1d);

Failure last_system_failure() {
  return fail(platform::system_error_text(platform::last_error_code()));
}

MainWindow* window_of(HWND hwnd) {
  return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The client area covers the whole window, so there is no system frame; a maximised window
// lies partly outside the monitor by the frame's thickness, which must not be covered.
void cover_whole_window(HWND hwnd, NCCALCSIZE_PARAMS& params) {
  if (!IsZoomed(hwnd)) return;
  const unsigned dpi = window_dpi(hwnd);
  const int padding = GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
  const int x = GetSystemMetricsForDpi(SM_CXFRAME, dpi) + padding;
  const int y = GetSystemMetricsForDpi(SM_CYFRAME, dpi) + padding;
  RECT& client = params.rgrc[0];
  client.left += x;
  client.top += y;
  client.right -= x;
  client.bottom -= y;
}

int resize_border(HWND hwnd) { return scale_to_dpi(kResizeBorder, window_dpi(hwnd)); }

LRESULT CALLBACK main_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* window =
        static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  MainWindow* window = window_of(hwnd);
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);

  switch (message) {
    case WM_CREATE: {
      // One pixel of glass keeps the system shadow of a window without a frame.
      const MARGINS margins{1, 1, 1, 1};
      (void)DwmExtendFrameIntoClientArea(hwnd, &margins);
      return 0;
    }
    case WM_NCCALCSIZE:
      if (wparam) {
        cover_whole_window(hwnd, *reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam));
        return 0;
      }
      break;
    case WM_NCHITTEST: {
      // The client area is the whole window; only the strip around the web view is ours to
      // answer (the web view's windows take the mouse everywhere else).
      RECT rect{};
      GetWindowRect(hwnd, &rect);
      const Point point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      return static_cast<LRESULT>(hit_test_edges(point,
                                                 Rect{rect.left, rect.top, rect.right, rect.bottom},
                                                 resize_border(hwnd), IsZoomed(hwnd)));
    }
    case WM_GETMINMAXINFO: {
      const Size minimum = scale_to_dpi(kMainWindowMinimumSize, window_dpi(hwnd));
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = POINT{minimum.width, minimum.height};
      return 0;
    }
    case WM_CLOSE:
      hide_main_window(*window);
      return 0;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && window->hooks.resized) {
        window->hooks.resized(LOWORD(lparam), HIWORD(lparam));
      }
      if (window->hooks.shown &&
          (wparam == SIZE_MINIMIZED || wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED)) {
        window->hooks.shown(wparam != SIZE_MINIMIZED && IsWindowVisible(hwnd));
      }
      return 0;
    case WM_SHOWWINDOW:
      if (window->hooks.shown) window->hooks.shown(wparam && !IsIconic(hwnd));
      break;
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (window->hooks.dpi_changed) window->hooks.dpi_changed(LOWORD(wparam));
      return 0;
    }
    case WM_MOVE:
      if (window->hooks.moved) window->hooks.moved();
      return 0;
    case WM_SETFOCUS:
      // Activation ends here too: DefWindowProc's WM_ACTIVATE gives the window the focus.
      if (window->hooks.focused) window->hooks.focused();
      return 0;
    case WM_HOTKEY:
      if (window->hooks.hot_key) window->hooks.hot_key();
      return 0;
    case kQueueMessage:
      if (window->hooks.queue_posted) window->hooks.queue_posted();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      window->hwnd = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

Status register_window_class(HINSTANCE instance, HICON icon) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = main_window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));    // IDC_ARROW
  static const HBRUSH background = CreateSolidBrush(kDocumentBackground);  // lives with the class
  window_class.hbrBackground = background ? background : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  window_class.hIcon =
      icon ? icon
           : load_program_icon(instance, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  window_class.hIconSm =
      load_program_icon(instance, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  if (RegisterClassExW(&window_class) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
    return success();
  return last_system_failure();
}

}  // namespace

MainWindow::~MainWindow() {
  if (hwnd) DestroyWindow(hwnd);
}

void make_process_dpi_aware() {
  if (SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
  if (SUCCEEDED(SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE))) return;
  SetProcessDPIAware();
}

unsigned monitor_dpi(HMONITOR monitor) {
  UINT x = 0;
  UINT y = 0;
  if (SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0) return x;
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : kDefaultDpi;
}

unsigned window_dpi(HWND hwnd) {
  const UINT dpi = GetDpiForWindow(hwnd);
  return dpi > 0 ? dpi : monitor_dpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY));
}

Result<std::unique_ptr<MainWindow>> create_main_window(const MainWindowOptions& options) {
  const HINSTANCE instance = options.instance ? options.instance : GetModuleHandleW(nullptr);
  if (auto registered = register_window_class(instance, options.icon); !registered) {
    return fail(registered.error());
  }
  // Where it was left, else centred on the primary monitor, as a window without a given
  // position is.
  Rect placed;
  if (options.place) {
    placed = *options.place;
  } else {
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return last_system_failure();
    const Rect work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    placed = place_main_window(work, monitor_dpi(monitor));
  }

  auto window = std::make_unique<MainWindow>();
  // A caption and a sizing frame, though neither is drawn: they give the taskbar button's
  // menu, maximising, snapping and the move loop.
  // Created maximised, a window keeps `placed` as the outline it is restored to, and a hidden
  // one shows maximised when it is first shown.
  const DWORD maximised = options.maximised ? WS_MAXIMIZE : 0;
  const HWND hwnd =
      CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, L"Tuckbox",
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | maximised, placed.left, placed.top,
                      placed.width(), placed.height(), nullptr, nullptr, instance, window.get());
  if (!hwnd) return last_system_failure();
  // The frame changes once the window exists: the client area grows to the whole window.
  // (Given again, the outline would undo the maximised one.)
  SetWindowPos(hwnd, nullptr, placed.left, placed.top, placed.width(), placed.height(),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                   (options.maximised ? SWP_NOMOVE | SWP_NOSIZE : 0));
  if (options.visible) {
    ShowWindow(hwnd, options.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
  }
  return window;
}

void show_main_window(const MainWindow& window) {
  if (!window.hwnd) return;
  ShowWindow(window.hwnd, SW_SHOW);
  if (IsIconic(window.hwnd)) ShowWindow(window.hwnd, SW_RESTORE);
  SetForegroundWindow(window.hwnd);
  SetFocus(window.hwnd);
}

void hide_main_window(const MainWindow& window) {
  if (window.hwnd) ShowWindow(window.hwnd, SW_HIDE);
}

Status set_always_on_top(const MainWindow& window, bool enabled) {
  if (!window.hwnd) return fail("the window does not exist");
  if (!SetWindowPos(window.hwnd, enabled ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
    return last_system_failure();
  }
  return success();
}

Status start_window_drag(const MainWindow& window) {
  if (!window.hwnd || !IsWindowVisible(window.hwnd)) return fail("the window is not visible");
  // The page asks after the press; after a quick click the button is up again, and a move loop
  // started then would follow the pointer until the next click.
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (!(GetAsyncKeyState(primary) & 0x8000)) return fail("the primary button is not pressed");
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return last_system_failure();
  ReleaseCapture();
  if (!PostMessageW(window.hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y))) {
    return last_system_failure();
  }
  return success();
}

RECT document_bounds(const MainWindow& window) {
  RECT client{};
  if (!window.hwnd || !GetClientRect(window.hwnd, &client)) return client;
  const Rect area = document_area(Rect{client.left, client.top, client.right, client.bottom},
                                  resize_border(window.hwnd), IsZoomed(window.hwnd));
  return RECT{area.left, area.top, area.right, area.bottom};
}

void post_queue_pump(const MainWindow& window) {
  if (window.hwnd) PostMessageW(window.hwnd, kQueueMessage, 0, 0);
}

}  // namespace tuckbox::win32
