/*
 * Runs one named window operation on the shell's GTK window. Each branch either changes the window
 * and answers null, or reads one property and answers it. Sizes and positions are multiplied by
 * the widget scale factor. A missing window is refused before any branch runs, and an unrecognised
 * operation gets the not-found message for "plugin:window|NAME".
 */
#include "host/gtk/builtin_operations.h"

#include "host/shared/permissions.h"
#include "host/gtk/window_operations.h"

namespace tuckbox::gtk {
namespace {

CommandAnswer answer(nlohmann::ordered_json value) { return CommandAnswer{true, std::move(value)}; }
// The refusal message is carried as the JSON string value.
CommandAnswer refuse(std::string message) { return CommandAnswer{false, std::move(message)}; }

bool window_state_has(Shell& shell, GdkWindowState flag) {
  // Before the window is realised there is no GdkWindow, so every state reads as unset.
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(shell.window));
  return gdk_window && (gdk_window_get_state(gdk_window) & flag) != 0;
}

// Sizes and positions are answered in physical pixels, like the drag-and-drop positions.
nlohmann::ordered_json physical_size(Shell& shell, int width, int height) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shell.window));
  // With a scale factor of 2, an 800x600 logical size is answered as 1600x1200.
  return {{"width", width * scale}, {"height", height * scale}};
}

nlohmann::ordered_json window_position(Shell& shell) {
  int x = 0;
  int y = 0;
  gtk_window_get_position(shell.window, &x, &y);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shell.window));
  return {{"x", x * scale}, {"y", y * scale}};
}

}  // namespace

CommandAnswer run_window_operation(Shell& shell, std::string_view operation,
                                   const nlohmann::json& args) {
  // Checked first so that every later branch can use shell.window directly.
  if (!shell.window) return refuse("window not found");
  GtkWidget* widget = GTK_WIDGET(shell.window);
  if (operation == "start_dragging") {
    if (auto started = start_move_drag(shell); !started) return refuse(started.error());
    return answer(nullptr);
  }
  if (operation == "set_always_on_top") {
    // This operation reads its flag from "value", whereas the host command set_always_on_top reads
    // "enabled".
    const auto value = args.find("value");
    if (value == args.end() || !value->is_boolean()) {
      return refuse("invalid args `value` for command `set_always_on_top`: expected a boolean");
    }
    set_keep_above(shell, value->get<bool>());
    return answer(nullptr);
  }
  if (operation == "show") {
    gtk_widget_show(widget);
    return answer(nullptr);
  }
  if (operation == "hide") {
    hide_main_window(shell);
    return answer(nullptr);
  }
  if (operation == "unminimize") {
    gtk_window_deiconify(shell.window);
    return answer(nullptr);
  }
  if (operation == "internal_toggle_maximize") {
    // A window that is not resizable is left as it is and still answers success.
    if (gtk_window_get_resizable(shell.window)) {
      if (gtk_window_is_maximized(shell.window)) gtk_window_unmaximize(shell.window);
      else gtk_window_maximize(shell.window);
    }
    return answer(nullptr);
  }
  if (operation == "title")
    return answer(gtk_window_get_title(shell.window) ? gtk_window_get_title(shell.window) : "");
  if (operation == "scale_factor") return answer(gtk_widget_get_scale_factor(widget));
  if (operation == "inner_size") {
    // The inner size is the web view's allocation; the outer size below is the window's own size.
    return answer(physical_size(shell, gtk_widget_get_allocated_width(GTK_WIDGET(shell.view)),
                                gtk_widget_get_allocated_height(GTK_WIDGET(shell.view))));
  }
  if (operation == "outer_size") {
    int width = 0;
    int height = 0;
    gtk_window_get_size(shell.window, &width, &height);
    return answer(physical_size(shell, width, height));
  }
  if (operation == "inner_position" || operation == "outer_position")
    return answer(window_position(shell));
  if (operation == "is_visible") return answer(static_cast<bool>(gtk_widget_get_visible(widget)));
  if (operation == "is_minimized")
    return answer(window_state_has(shell, GDK_WINDOW_STATE_ICONIFIED));
  if (operation == "is_maximized")
    return answer(static_cast<bool>(gtk_window_is_maximized(shell.window)));
  if (operation == "is_focused")
    return answer(static_cast<bool>(gtk_window_is_active(shell.window)));
  if (operation == "is_decorated")
    return answer(static_cast<bool>(gtk_window_get_decorated(shell.window)));
  if (operation == "is_resizable")
    return answer(static_cast<bool>(gtk_window_get_resizable(shell.window)));
  // Answers the shell's recorded flag rather than asking GTK for the window's state.
  if (operation == "is_always_on_top") return answer(shell.always_on_top);
  return refuse(not_found_message("plugin:window|" + std::string(operation)));
}

}  // namespace tuckbox::gtk
