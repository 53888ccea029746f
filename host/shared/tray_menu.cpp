/*
 * Holds the fixed tray menu and turns a chosen entry id into a call on the shell. tray_actions
 * copies the shell's callbacks as they are, except "tidy", which it builds from showing the window
 * and emitting the tidy event. run_tray_entry maps an id to one of those actions and runs it if
 * that action is set.
 */
#include "host/shared/tray_menu.h"

#include "host/shared/shell_events.h"

namespace tuckbox {
namespace {

// The Windows item ids do not follow the display order: "tidy" is 4 yet comes before "quit", which
// is 3. Id 5 belongs to the separate restart entry.
constexpr TrayMenuEntry kEntries[] = {{1, "open", "Open Tuckbox"},
                                      {2, "hide", "Hide Tuckbox"},
                                      {4, "tidy", "Tidy desktop"},
                                      {3, "quit", "Exit"}};

}  // namespace

std::span<const TrayMenuEntry> tray_menu_entries() { return kEntries; }

TrayActions tray_actions(const TrayShell& shell) {
  TrayActions actions;
  actions.show_window = shell.show_window;
  actions.hide_window = shell.hide_window;
  // The shell is captured by value, so the action still works after the TrayShell it came from is
  // gone.
  actions.tidy_desktop = [shell] {
    // The page asks before it moves anything, so the window comes forward first.
    if (shell.show_window) shell.show_window();
    // The event carries a null payload.
    if (shell.emit_event) shell.emit_event(shell_events::kTidyDesktop, nullptr);
  };
  actions.quit = shell.quit;
  actions.restart_engine = shell.restart_engine;
  return actions;
}

void run_tray_entry(const TrayActions& actions, std::string_view id) {
  // These ids must match the ids in kEntries; the restart entry is compared against
  // kEngineRestartEntry.id.
  const std::function<void()>* action = id == "open"                   ? &actions.show_window
                                        : id == "hide"                 ? &actions.hide_window
                                        : id == "tidy"                 ? &actions.tidy_desktop
                                        : id == "quit"                 ? &actions.quit
                                        : id == kEngineRestartEntry.id ? &actions.restart_engine
                                                                       : nullptr;
  // Both checks are needed: the id must be known, and its std::function must not be empty.
  if (action && *action) (*action)();
}

}  // namespace tuckbox
