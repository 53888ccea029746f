/*
 * Holds the program's fixed description as function-local constexpr statics. Each accessor hands
 * out a reference to the same constant-initialised object for the whole run. The version and
 * identifier come from macros in tuckbox_version.h and are fixed at build time.
 */
#include "host/shared/app_description.h"

#include "tuckbox_version.h"

namespace tuckbox {

const AppIdentity& app_identity() {
  // Designated initialisers must follow the members' declaration order in C++20.
  static constexpr AppIdentity identity{
      .product_name = "Tuckbox",
      .version = TUCKBOX_VERSION,
      .identifier = TUCKBOX_IDENTIFIER,
  };
  return identity;
}

const WindowRecord& main_window_record() {
  // The window opens at 990 by 598 logical pixels, may shrink to 700 by 410, and has no
  // window-manager frame because decorated is false.
  static constexpr WindowRecord record{
      .label = "main",
      .title = "Tuckbox",
      .width = 990,
      .height = 598,
      .min_width = 700,
      .min_height = 410,
      .decorated = false,
      .resizable = true,
      .centred = true,
      .visible = true,
      .focused = true,
      .always_on_top = false,
      .skip_taskbar = false,
  };
  return record;
}

std::span<const BuiltinOperation> builtin_operations() {
  // Granted: event listening, application information, the window's read-only queries and
  // internal maximise toggle, and the five window operations the document needs. Everything
  // else the shell knows is refused; the link-and-process area grants nothing.
  static constexpr BuiltinOperation operations[] = {
      {"plugin:event|listen", true},
      {"plugin:event|unlisten", true},
      {"plugin:event|emit", true},
      {"plugin:event|emit_to", true},
      {"plugin:app|version", true},
      {"plugin:app|name", true},
      {"plugin:app|identifier", true},
      {"plugin:app|app_show", false},
      {"plugin:app|app_hide", false},
      {"plugin:window|start_dragging", true},
      {"plugin:window|set_always_on_top", true},
      {"plugin:window|show", true},
      {"plugin:window|hide", true},
      {"plugin:window|unminimize", true},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:window|title", true},
      {"plugin:window|scale_factor", true},
      {"plugin:window|inner_size", true},
      {"plugin:window|outer_size", true},
      {"plugin:window|inner_position", true},
      {"plugin:window|outer_position", true},
      {"plugin:window|is_visible", true},
      {"plugin:window|is_minimized", true},
      {"plugin:window|is_maximized", true},
      {"plugin:window|is_focused", true},
      {"plugin:window|is_decorated", true},
      {"plugin:window|is_resizable", true},
      {"plugin:window|is_always_on_top", true},
      {"plugin:window|maximize", false},
      {"plugin:window|unmaximize", false},
      {"plugin:window|toggle_maximize", false},
      {"plugin:window|minimize", false},
      {"plugin:window|close", false},
      {"plugin:window|destroy", false},
      {"plugin:window|center", false},
      {"plugin:window|set_focus", false},
      {"plugin:window|set_title", false},
      {"plugin:window|set_size", false},
      {"plugin:window|set_min_size", false},
      {"plugin:window|set_max_size", false},
      {"plugin:window|set_position", false},
      {"plugin:window|set_decorations", false},
      {"plugin:window|set_resizable", false},
      {"plugin:window|set_fullscreen", false},
      {"plugin:window|set_skip_taskbar", false},
      {"plugin:window|set_always_on_bottom", false},
      {"plugin:window|set_ignore_cursor_events", false},
      {"plugin:window|start_resize_dragging", false},
      {"plugin:link|open_url", false},
      {"plugin:link|open_path", false},
      {"plugin:process|exit", false},
      {"plugin:process|restart", false},
  };
  // The static array lives for the whole program, so the span never dangles.
  return operations;
}

}  // namespace tuckbox
