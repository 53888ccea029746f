#pragma once
// The dock comes back where it was left (host/shared/window_place.h), on Windows: the monitors
// as the rule sees them, the remembered place fitted to them before the window is created, and
// the place written once a move or resize has settled, when the window hides and at exit.
// Physical pixels throughout: the process is DPI aware, so the monitors' rectangles,
// GetWindowRect and CreateWindowEx all speak them (never WINDOWPLACEMENT's workspace
// coordinates, which are off by the task bar when it is at the top or left).

#include <windows.h>

#include <optional>

#include "host/shared/window_place.h"

namespace tuckbox::win32 {

// The remembered place fitted to today's monitors (named by their device names, "\\.\DISPLAY1"),
// no smaller than the main window's minimum size at the DPI of the monitor it goes to; nothing
// when no usable place was kept (the window then takes its default place).
std::optional<WindowPlace> restored_window_place();

// Follows the main window's place and writes it. One per window, used on the window's thread.
class WindowPlaceKeeper {
 public:
  // `start`: the place the window was created at, if it was a remembered one.
  WindowPlaceKeeper(HWND window, const std::optional<WindowPlace>& start);
  ~WindowPlaceKeeper();  // stops the settle timer; writes nothing
  WindowPlaceKeeper(const WindowPlaceKeeper&) = delete;
  WindowPlaceKeeper& operator=(const WindowPlaceKeeper&) = delete;

  // Moved, resized, maximised or restored: written once the window has kept still a moment.
  void changed();
  // Hidden, or the program ends: what is new is written at once.
  void write_now();

 private:
  static void CALLBACK settled(HWND window, UINT message, UINT_PTR id, DWORD time);

  HWND window_;
  std::optional<PlaceRect> rect_;  // as last seen shown and neither minimised nor maximised
  bool maximised_ = false;
  bool written_ = true;  // nothing new since the last write
  bool timing_ = false;
};

}  // namespace tuckbox::win32
