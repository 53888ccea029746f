#pragma once
// The page's built-in window operations ("plugin:window|<operation>"): one table for both shells.
// A backend lends only what its toolkit does to its main window; the names, the argument checks
// and the shape of each answer are decided here.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "services/base/result.h"

namespace tuckbox {

struct WindowSize {
  int width = 0;  // physical pixels
  int height = 0;
};
struct WindowPoint {
  int x = 0;  // physical pixels on the screen
  int y = 0;
};

// What the backend's main window does; every member is set by a backend.
struct WindowHooks {
  std::function<bool()> exists;  // false: every operation is refused with "window not found"
  std::function<Status()> start_dragging;
  std::function<Status(bool enabled)> set_always_on_top;
  std::function<void()> show;
  std::function<void()> hide;
  std::function<void()> unminimize;
  std::function<void()> toggle_maximize;
  std::function<std::string()> title;
  std::function<double()> scale_factor;
  std::function<WindowSize()> inner_size;  // the page's area
  std::function<WindowSize()> outer_size;  // with the frame
  std::function<WindowPoint()> position;   // the window's top-left corner
  std::function<bool()> is_visible;
  std::function<bool()> is_minimized;
  std::function<bool()> is_maximized;
  std::function<bool()> is_focused;
  std::function<bool()> is_decorated;
  std::function<bool()> is_resizable;
  std::function<bool()> is_always_on_top;
};

// Runs one granted window operation; the caller has checked the permission set.
CommandAnswer run_window_operation(const WindowHooks& window, std::string_view operation,
                                   const nlohmann::json& args);

}  // namespace tuckbox
