/*
 * Carries out the shell's actions on its main window. A button-press hook on the web view records
 * the latest single press in shell.last_press, which start_move_drag needs because the page asks
 * for a move only after its own press handling. window_facility and window_hooks wrap the same
 * helpers in callbacks that hold the Shell's address, so neither may outlive it. Sizes and
 * positions are multiplied by GTK's integer scale factor before they leave here.
 */
#include "host/gtk/window_operations.h"

#include "host/gtk/drag_out.h"
#include "host/gtk/global_shortcut.h"

namespace tuckbox::gtk {
namespace {

gboolean remember_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (event->type == GDK_BUTTON_PRESS) {
    // Every single press, of any button, overwrites the last one; start_move_drag checks the
    // button itself.
    shell.last_press = PointerPress{true, event->button, event->x_root, event->y_root, event->time};
  }
  return FALSE;  // the page still gets the press
}

bool window_state_has(Shell& shell, GdkWindowState flag) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(shell.window));
  // The GDK window is null before the widget is realised, and then the answer is false.
  return gdk_window && (gdk_window_get_state(gdk_window) & flag) != 0;
}

// Sizes and positions are answered in physical pixels, like the drop positions.
WindowSize physical_size(Shell& shell, int width, int height) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shell.window));
  // For example, 990 by 598 at scale 2 gives 1980 by 1196.
  return {width * scale, height * scale};
}

}  // namespace

void hide_main_window(Shell& shell) {
  if (shell.window) gtk_widget_hide(GTK_WIDGET(shell.window));
}

void show_main_window(Shell& shell) {
  if (!shell.window) return;
  gtk_widget_show(GTK_WIDGET(shell.window));
  // Deiconify after show so a minimised window comes back; present then raises and focuses it.
  gtk_window_deiconify(shell.window);
  gtk_window_present(shell.window);
}

void set_keep_above(Shell& shell, bool enabled) {
  if (!shell.window) return;
  gtk_window_set_keep_above(shell.window, enabled);
  // Kept here because is_always_on_top answers from this flag rather than asking the window
  // manager.
  shell.always_on_top = enabled;
}

Status start_move_drag(Shell& shell) {
  if (!shell.window || !gtk_widget_get_visible(GTK_WIDGET(shell.window))) {
    return fail("the window is not visible");
  }
  // The page asks after the press has happened; a quick click is already over by then, and a
  // move started now would follow the pointer until the next click.
  const auto& press = shell.last_press;
  // All three must hold: a press was seen, it was the primary button, and that button is still
  // down now.
  if (!press.seen || press.button != GDK_BUTTON_PRIMARY ||
      !primary_button_is_down(GTK_WIDGET(shell.window))) {
    return fail("the primary button is not pressed");
  }
  // Uses the recorded press's root position and time, not the current pointer, so the move starts
  // where the press was.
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
  window.set_global_shortcut = [target](const std::optional<GlobalShortcut>& shortcut) {
    return set_global_shortcut(*target, shortcut);
  };
  return window;
}

WindowHooks window_hooks(Shell& shell) {
  Shell* s = &shell;
  WindowHooks w;
  w.exists = [s] { return s->window != nullptr; };
  w.start_dragging = [s] { return start_move_drag(*s); };
  w.set_always_on_top = [s](bool enabled) {
    set_keep_above(*s, enabled);
    return success();
  };
  // Only shows the window, without un-minimising or focusing it, unlike show_main_window.
  w.show = [s] { gtk_widget_show(GTK_WIDGET(s->window)); };
  w.hide = [s] { hide_main_window(*s); };
  w.unminimize = [s] { gtk_window_deiconify(s->window); };
  w.toggle_maximize = [s] {
    // A window that cannot be resized never changes its maximised state here.
    if (!gtk_window_get_resizable(s->window)) return;
    if (gtk_window_is_maximized(s->window)) gtk_window_unmaximize(s->window);
    else gtk_window_maximize(s->window);
  };
  w.title = [s] {
    const gchar* title = gtk_window_get_title(s->window);
    // A window without a title answers an empty string.
    return std::string(title ? title : "");
  };
  w.scale_factor = [s] {
    return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(s->window)));
  };
  w.inner_size = [s] {
    return physical_size(*s, gtk_widget_get_allocated_width(GTK_WIDGET(s->view)),
                         gtk_widget_get_allocated_height(GTK_WIDGET(s->view)));
  };
  w.outer_size = [s] {
    int width = 0;
    int height = 0;
    gtk_window_get_size(s->window, &width, &height);
    return physical_size(*s, width, height);
  };
  w.position = [s] {
    int x = 0;
    int y = 0;
    gtk_window_get_position(s->window, &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(s->window));
    // Scaled the same way as the sizes; for example, 100,50 at scale 2 gives 200,100.
    return WindowPoint{x * scale, y * scale};
  };
  w.is_visible = [s] { return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(s->window))); };
  w.is_minimized = [s] { return window_state_has(*s, GDK_WINDOW_STATE_ICONIFIED); };
  w.is_maximized = [s] { return static_cast<bool>(gtk_window_is_maximized(s->window)); };
  w.is_focused = [s] { return static_cast<bool>(gtk_window_is_active(s->window)); };
  w.is_decorated = [s] { return static_cast<bool>(gtk_window_get_decorated(s->window)); };
  w.is_resizable = [s] { return static_cast<bool>(gtk_window_get_resizable(s->window)); };
  w.is_always_on_top = [s] { return s->always_on_top; };
  return w;
}

void track_pointer_presses(Shell& shell) {
  gtk_widget_add_events(GTK_WIDGET(shell.view), GDK_BUTTON_PRESS_MASK);
  g_signal_connect(shell.view, "button-press-event", G_CALLBACK(remember_press), &shell);
}

}  // namespace tuckbox::gtk
