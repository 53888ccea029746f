#include "host/win32/window_operations_win32.h"

#include <string>

#include "host/shared/app_description.h"
#include "host/shared/permissions.h"

namespace tuckbox::win32 {
namespace {

CommandAnswer answer(nlohmann::ordered_json value) { return CommandAnswer{true, std::move(value)}; }
CommandAnswer refuse(std::string message) { return CommandAnswer{false, std::move(message)}; }
CommandAnswer answer(const Status& status) {
  return status ? answer(nullptr) : refuse(status.error());
}

nlohmann::ordered_json size_of(const RECT& rect) {
  return {{"width", rect.right - rect.left}, {"height", rect.bottom - rect.top}};
}

}  // namespace

CommandAnswer run_window_operation(const MainWindow& window, std::string_view operation,
                                   const nlohmann::json& args) {
  const HWND hwnd = window.hwnd;
  if (!hwnd) return refuse("window not found");
  if (operation == "start_dragging") return answer(start_window_drag(window));
  if (operation == "set_always_on_top") {
    const auto value = args.find("value");
    if (value == args.end() || !value->is_boolean()) {
      return refuse("invalid args `value` for command `set_always_on_top`: expected a boolean");
    }
    return answer(set_always_on_top(window, value->get<bool>()));
  }
  if (operation == "show") return show_main_window(window), answer(nullptr);
  if (operation == "hide") return hide_main_window(window), answer(nullptr);
  if (operation == "unminimize") {
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    return answer(nullptr);
  }
  if (operation == "internal_toggle_maximize") {
    ShowWindow(hwnd, IsZoomed(hwnd) ? SW_RESTORE : SW_MAXIMIZE);
    return answer(nullptr);
  }
  if (operation == "title") return answer(std::string(main_window_record().title));
  if (operation == "scale_factor") {
    return answer(static_cast<double>(window_dpi(hwnd)) / USER_DEFAULT_SCREEN_DPI);
  }
  RECT rect{};
  if (operation == "inner_size") return GetClientRect(hwnd, &rect), answer(size_of(rect));
  if (operation == "outer_size") return GetWindowRect(hwnd, &rect), answer(size_of(rect));
  if (operation == "inner_position" || operation == "outer_position") {
    GetWindowRect(hwnd, &rect);
    return answer({{"x", rect.left}, {"y", rect.top}});
  }
  if (operation == "is_visible") return answer(static_cast<bool>(IsWindowVisible(hwnd)));
  if (operation == "is_minimized") return answer(static_cast<bool>(IsIconic(hwnd)));
  if (operation == "is_maximized") return answer(static_cast<bool>(IsZoomed(hwnd)));
  if (operation == "is_focused") return answer(GetForegroundWindow() == hwnd);
  if (operation == "is_decorated") return answer(false);
  if (operation == "is_resizable") return answer(true);
  if (operation == "is_always_on_top") {
    return answer((GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
  }
  return refuse(not_found_message("plugin:window|" + std::string(operation)));
}

}  // namespace tuckbox::win32
