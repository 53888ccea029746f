#pragma once
// What a shell backend (GTK window, Windows window, the command-line tool) lends the commands:
// plain records of callbacks, built once when the backend starts and kept for the program's
// life. An empty callback means the facility is absent.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/base/result.h"
#include "services/global_shortcut_text.h"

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

// What a drag out of the window hands to the program under the pointer: a file or folder by its
// path, or a web item by its address.
struct DragOutItem {
  enum class Kind { Path, Address };
  Kind kind = Kind::Path;
  std::string text;  // the path text or the address
};

// The main window of the running backend. Failures carry the facility's own text, without a
// prefix ("the primary button is not pressed"); the commands put theirs in front.
struct WindowFacility {
  std::function<void()> hide_main_window;  // errors are ignored
  std::function<Status(bool enabled)> set_always_on_top;
  std::function<Status()> start_drag;
  // Drags the item out of the window while the primary button is held, offering copy or link
  // only (never a move); see services/drag_out.h.
  std::function<Status(const DragOutItem&)> start_drag_out;
  // Registers the shortcut that shows or hides the main window (nothing: removes it); the
  // refusal says why in the user's words (shortcut_taken_message when another program has it).
  std::function<Status(const std::optional<GlobalShortcut>& shortcut)> set_global_shortcut;
};

// The shell's watch of the Desktop folder: while on, changes reach the document as the host
// event "tuckbox-desktop-changed". Failures carry the facility's own text.
struct DesktopWatchFacility {
  std::function<Status(bool enabled)> set_watching;
};

// Passed by const reference to every command; the command-line tool passes an empty one.
struct CommandContext {
  WindowFacility window;
  DialogFacility dialogs;
  DesktopWatchFacility desktop_watch;
};

}  // namespace tuckbox
