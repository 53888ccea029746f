#pragma once
// The main window: frameless, sized from the window record in logical pixels times the
// monitor's DPI, centred in the work area, a close request hides it.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "host/shared/app_description.h"
#include "services/base/result.h"

namespace tuckbox::win32 {

struct MainWindowEvents {
  std::function<void(const RECT& client)> resized;
  std::function<LRESULT(UINT message)> app_message;  // WM_APP and above
};

class MainWindow {
 public:
  MainWindow() = default;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() { destroy(); }

  // Creates the window visible and focused.
  Status create(const WindowRecord& record, MainWindowEvents events);
  void destroy();
  HWND handle() const { return window_; }

  void hide();
  // Show, un-minimise, focus.
  void show();
  std::optional<std::string> set_always_on_top(bool enabled);
  // Hands the held primary button to the system's move loop; the error text when it is not held.
  std::optional<std::string> start_drag();
  // A granted "plugin:window|<operation>".
  CommandAnswer run_operation(std::string_view operation, const nlohmann::json& args);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  WindowRecord record_{};
  MainWindowEvents events_;
  bool always_on_top_ = false;
};

}  // namespace tuckbox::win32
