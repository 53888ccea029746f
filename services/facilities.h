#pragma once
// What a shell backend (GTK window, Windows window, the command-line tool) lends the commands:
// plain records of callbacks. An empty callback means the facility is absent.

#include <functional>
#include <optional>
#include <string>

namespace tuckbox {

enum class DialogKind { OpenFile, PickFolder };

struct DialogRequest {
  DialogKind kind = DialogKind::OpenFile;
  std::string title;  // no filters, no start folder, single selection: nothing else to ask
};

struct DialogFacility {
  // Shows the dialog modally; the chosen path as path text, or nothing on cancel or failure.
  std::function<std::optional<std::string>(const DialogRequest&)> show;
};

struct WindowFacility {
  // Each answers nothing on success or the facility's error text.
  std::function<std::optional<std::string>(bool enabled)> set_always_on_top;
  std::function<std::optional<std::string>()> start_drag;
};

struct AppHandle {
  // Finds the window labelled "main" and hides it; errors are ignored.
  std::function<void()> hide_main_window;
};

struct CommandContext {
  AppHandle app;
  WindowFacility window;  // the calling window
  DialogFacility dialogs;
};

}  // namespace tuckbox
