#pragma once
// The program's one window: frameless with the system shadow, 990x598 logical pixels at the
// monitor's DPI, centred in the work area (or where it was left: window_place_win32.h), never
// smaller than 700x410. A close request only
// hides it. The web view and the command queue hook in through MainWindowHooks.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "host/win32/window_placement.h"
#include "services/base/result.h"

namespace tuckbox::win32 {

// Posted to the main window to run the queued page requests outside any WebView2 handler.
inline constexpr UINT kQueueMessage = WM_APP + 1;

struct MainWindowHooks {
  std::function<void(int width, int height)> resized;  // client size in physical pixels
  std::function<void()> queue_posted;                  // a kQueueMessage arrived
  std::function<void(unsigned dpi)> dpi_changed;       // after the window took its new rectangle
  std::function<void()> moved;                         // the web view repositions its popups
  std::function<void()> focused;                       // the web view takes the keyboard focus
  std::function<void()> hot_key;                       // the global shortcut was pressed
  std::function<void(bool shown)> shown;  // hidden or minimised (false), shown or restored (true)
};

struct MainWindow {
  HWND hwnd = nullptr;
  MainWindowHooks hooks;  // read at every message, so they may be set after creation

  MainWindow() = default;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();  // destroys the window
};

struct MainWindowOptions {
  HINSTANCE instance = nullptr;  // nullptr: the program's own module
  HICON icon = nullptr;          // nullptr: the program's icon resource, else the system's
  bool visible = true;           // shown and focused at once
  // Where it was left (physical pixels, its normal outline) instead of centred on the primary
  // monitor; maximised over that outline's monitor, also when it starts hidden.
  std::optional<Rect> place;
  bool maximised = false;
};

// Per-monitor DPI awareness, the best the system accepts (Wine 8 refuses the v2 context).
// The manifest normally sets it first; then this changes nothing.
void make_process_dpi_aware();

Result<std::unique_ptr<MainWindow>> create_main_window(const MainWindowOptions& options);

// Show, then un-minimise, then focus; failures of each step are ignored.
void show_main_window(const MainWindow& window);
void hide_main_window(const MainWindow& window);
Status set_always_on_top(const MainWindow& window, bool enabled);
// The system's move loop from the press of the primary button that is still held down.
Status start_window_drag(const MainWindow& window);
// Where the web view goes in the client area: all of it but the resize strip at the edges.
RECT document_bounds(const MainWindow& window);
// Wakes the queue pump of the main thread; safe from any thread.
void post_queue_pump(const MainWindow& window);

unsigned window_dpi(HWND hwnd);
unsigned monitor_dpi(HMONITOR monitor);

}  // namespace tuckbox::win32
