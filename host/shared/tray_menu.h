#pragma once
// The tray menu, the same in both shells: its entries and what each does. The toolkit's tray
// only draws the entries and reports which one was chosen.

#include <functional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tuckbox {

struct TrayMenuEntry {
  unsigned command;  // the Windows menu's item id
  std::string_view id;
  std::string_view label;
};

// "Open Tuckbox", "Hide Tuckbox", "Tidy desktop", "Exit", in this order.
std::span<const TrayMenuEntry> tray_menu_entries();
// Only while a newer web engine waits (Windows); it goes just above "Exit".
inline constexpr TrayMenuEntry kEngineRestartEntry{5, "restart-engine",
                                                   "Restart to update the web engine"};

struct TrayActions {
  std::function<void()> show_window;     // "open", and a left button on the icon
  std::function<void()> hide_window;     // "hide"
  std::function<void()> tidy_desktop;    // "tidy": the page is asked to tidy the desktop
  std::function<void()> quit;            // "quit": the shell ends its loop with status 0
  std::function<void()> restart_engine;  // "restart-engine", while offered
};

// What a shell's window and page can do, which the entries are made of.
struct TrayShell {
  std::function<void()> show_window;
  std::function<void()> hide_window;
  std::function<void(const char* event, const nlohmann::json& payload)> emit_event;
  std::function<void()> quit;
  std::function<void()> restart_engine;  // empty where there is no engine to restart
};

TrayActions tray_actions(const TrayShell& shell);

// Runs the entry's action; an unknown id or an absent action does nothing.
void run_tray_entry(const TrayActions& actions, std::string_view id);

}  // namespace tuckbox
