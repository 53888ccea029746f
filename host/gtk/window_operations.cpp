#include "host/gtk/window_operations.h"

#include "host/gtk/drag_out.h"
#include "host/gtk/global_shortcut.h"

namespace tuckbox::gtk {
namespace {

gboolean remember_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (event->type == GDK_BUTTON_PRESS) {
    shell.last_press = PointerPress{true, event->button, event->x_root, event->y_root, event->time};
  }
  return FALSE;  // the page still gets the press
}

bool primary_button_is_down(GtkWidget* widget) {
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (!gdk_window) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_window, pointer, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

}  // namespace

void hide_main_window(Shell& shell) {
  if (shell.window) gtk_widget_hide(GTK_WIDGET(shell.window));
}

void show_main_window(Shell& shell) {
  if (!shell.window) return;
  gtk_widget_show(GTK_WIDGET(shell.window));
  gtk_window_deiconify(shell.window);
  gtk_window_present(shell.window);
}

void set_keep_above(Shell& shell, bool enabled) {
  if (!shell.window) return;
  gtk_window_set_keep_above(shell.window, enabled);
  shell.always_on_top = enabled;
}

Status start_move_drag(Shell& shell) {
  if (!shell.window || !gtk_widget_get_visible(GTK_WIDGET(shell.window))) {
    return fail("the window is not visible");
  }
  // The page asks after the press has happened; a quick click is already over by then, and a
  // move started now would follow the pointer until the next click.
  const auto& press = shell.last_press;
  if (!press.seen || press.button != GDK_BUTTON_PRIMARY ||
      !primary_button_is_down(GTK_WIDGET(shell.window))) {
    return fail("the primary button is not pressed");
  }
  gtk_window_begin_move_drag(shell.window, static_cast<gint>(press.button),
                             static_cast<gint>(press.x_root), static_cast<gint>(press.y_root),
                             press.time);
  return success();
}

WindowFacility window_facility(Shell& shell) {
  Shell* target = &shell;
  WindowFacility window;
  window.hide_main_window = [target] { hide_main_window(*target); };
  window.set_always_on_top = [target](bool enabled) {
    set_keep_above(*target, enabled);
    return success();
  };
  window.start_drag = [target] { return start_move_drag(*target); };
  window.start_drag_out = [target](const DragOutItem& item) {
    return start_drag_out(*target, item);
  };
  window.set_global_shortcut = [target](std::string_view text) {
    return set_global_shortcut(*target, text);
  };
  return window;
}

void track_pointer_presses(Shell& shell) {
  gtk_widget_add_events(GTK_WIDGET(shell.view), GDK_BUTTON_PRESS_MASK);
  g_signal_connect(shell.view, "button-press-event", G_CALLBACK(remember_press), &shell);
}

}  // namespace tuckbox::gtk
