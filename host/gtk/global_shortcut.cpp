#include "host/gtk/global_shortcut.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#undef Status  // Xlib's macro; Status below is the program's own

#include <cstdlib>
#include <optional>
#include <string>

#include "host/gtk/window_operations.h"
#include "services/global_shortcut_text.h"

namespace tuckbox::gtk {

namespace {

// A grab in force.
struct GlobalShortcutGrab {
  GlobalShortcut shortcut;
  int keycode = 0;
  unsigned modifiers = 0;   // X modifier mask
  unsigned lock_masks = 0;  // NumLock and CapsLock, ignored when matching
  bool key_down = false;    // an auto-repeat of a held key toggles nothing
};

// The one grab of the program, if any; only the main thread touches it.
std::optional<GlobalShortcutGrab> current_grab;

// Starting the program again from the desktop's own shortcut settings is no way out: that
// gives a second dock.
constexpr std::string_view kWaylandRefusal =
    "global shortcuts need the desktop's portal on Wayland, which Tuckbox cannot use yet";

bool session_is_wayland(GdkDisplay* display) {
  if (!GDK_IS_X11_DISPLAY(display)) return true;
  // An X11 display inside a Wayland session (Xwayland) accepts the grab but only sees keys
  // while one of its own windows has the focus: that would fail silently.
  const char* session = std::getenv("XDG_SESSION_TYPE");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (session && std::string_view(session) == "wayland") || (wayland && *wayland);
}

unsigned real_modifier(GdkKeymap* keymap, GdkModifierType virtual_modifier, unsigned fallback) {
  auto mapped = virtual_modifier;
  gdk_keymap_map_virtual_modifiers(keymap, &mapped);
  const unsigned real =
      static_cast<unsigned>(mapped) &
      (ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask);
  return real != 0 ? real : fallback;
}

unsigned x_modifiers(GdkDisplay* display, unsigned modifiers) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);
  unsigned mask = 0;
  if (modifiers & kShortcutCtrl) mask |= ControlMask;
  if (modifiers & kShortcutShift) mask |= ShiftMask;
  if (modifiers & kShortcutAlt) mask |= real_modifier(keymap, GDK_MOD1_MASK, Mod1Mask);
  if (modifiers & kShortcutSuper) mask |= real_modifier(keymap, GDK_SUPER_MASK, Mod4Mask);
  return mask;
}

// The lock combinations a grab must also cover: none, CapsLock, NumLock, both.
template <typename Each>
void for_each_lock_combination(unsigned lock_masks, Each each) {
  const unsigned caps_lock = LockMask;
  const unsigned num_lock = lock_masks & ~caps_lock;
  for (const unsigned extra : {0u, caps_lock, num_lock, num_lock | caps_lock}) each(extra);
}

void ungrab(GdkDisplay* display, const GlobalShortcutGrab& grab) {
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const Window root = gdk_x11_get_default_root_xwindow();
  gdk_x11_display_error_trap_push(display);
  for_each_lock_combination(grab.lock_masks, [&](unsigned extra) {
    XUngrabKey(xdisplay, grab.keycode, grab.modifiers | extra, root);
  });
  gdk_x11_display_error_trap_pop_ignored(display);
}

// Whether the X input focus is in the main window; GTK's own idea of it turns false while our
// grab is active, which is exactly when the shortcut is handled.
bool has_input_focus(Shell& shell) {
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(shell.window));
  if (!own || !GDK_IS_X11_WINDOW(own)) return false;
  Display* xdisplay = GDK_WINDOW_XDISPLAY(own);
  const Window toplevel = GDK_WINDOW_XID(own);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(xdisplay, &focus, &revert);
  // The focus may sit on a child of the toplevel (GDK's focus window).
  for (int depth = 0; focus != 0 && focus != PointerRoot && depth < 16; ++depth) {
    if (focus == toplevel) return true;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(xdisplay, focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

MainWindowState main_window_state(Shell& shell) {
  MainWindowState state;
  if (!shell.window) return state;
  GtkWidget* widget = GTK_WIDGET(shell.window);
  state.visible = gtk_widget_get_visible(widget);
  GdkWindow* own = gtk_widget_get_window(widget);
  state.minimised = own && (gdk_window_get_state(own) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  state.in_front = state.visible && has_input_focus(shell);
  return state;
}

void bring_forward(Shell& shell, guint32 time) {
  GtkWidget* widget = GTK_WIDGET(shell.window);
  gtk_widget_show(widget);
  gtk_window_deiconify(shell.window);
  GdkWindow* own = gtk_widget_get_window(widget);
  if (own && GDK_IS_X11_WINDOW(own)) gdk_x11_window_move_to_current_desktop(own);
  gtk_window_present_with_time(shell.window, time);
}

GdkFilterReturn on_root_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  const auto* event = static_cast<XEvent*>(native);
  auto& grab = current_grab;
  if (!grab || (event->type != KeyPress && event->type != KeyRelease)) return GDK_FILTER_CONTINUE;
  if (static_cast<int>(event->xkey.keycode) != grab->keycode) return GDK_FILTER_CONTINUE;
  // The modifiers may come up before the key does: its release alone ends the press.
  if (event->type == KeyRelease) {
    grab->key_down = false;
    return GDK_FILTER_CONTINUE;
  }
  if ((event->xkey.state & ~grab->lock_masks & 0xff) != grab->modifiers) {
    return GDK_FILTER_CONTINUE;
  }
  if (grab->key_down) return GDK_FILTER_REMOVE;
  grab->key_down = true;
  if (!shell.window) return GDK_FILTER_REMOVE;
  if (shortcut_action(main_window_state(shell)) == ShortcutAction::Hide) {
    hide_main_window(shell);
  } else {
    bring_forward(shell, static_cast<guint32>(event->xkey.time));
  }
  return GDK_FILTER_REMOVE;
}

}  // namespace

Status set_global_shortcut(Shell& shell, const std::optional<GlobalShortcut>& wanted) {
  GdkDisplay* display = gdk_display_get_default();
  if (!wanted) {
    if (current_grab && display && GDK_IS_X11_DISPLAY(display)) ungrab(display, *current_grab);
    current_grab.reset();
    return success();
  }

  const GlobalShortcut& shortcut = *wanted;
  const std::string name = global_shortcut_text(shortcut);
  if (!display || session_is_wayland(display)) return fail(std::string(kWaylandRefusal));

  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  GlobalShortcutGrab grab;
  grab.shortcut = shortcut;
  grab.keycode = XKeysymToKeycode(xdisplay, shortcut.x11_keysym);
  if (grab.keycode == 0) return fail("no key of this keyboard is " + shortcut.key);
  grab.modifiers = x_modifiers(display, shortcut.modifiers);
  unsigned num_lock = XkbKeysymToModifiers(xdisplay, 0xff7f /* XK_Num_Lock */);
  if (num_lock == 0) num_lock = Mod2Mask;
  grab.lock_masks = num_lock | LockMask;
  if (current_grab && current_grab->keycode == grab.keycode &&
      current_grab->modifiers == grab.modifiers) {
    return success();  // already ours: grabbing again would be refused as taken
  }

  // The new grab first: a refused one leaves the shortcut before in force.
  const Window root = gdk_x11_get_default_root_xwindow();
  gdk_x11_display_error_trap_push(display);
  for_each_lock_combination(grab.lock_masks, [&](unsigned extra) {
    XGrabKey(xdisplay, grab.keycode, grab.modifiers | extra, root, False, GrabModeAsync,
             GrabModeAsync);
  });
  const int error = gdk_x11_display_error_trap_pop(display);  // waits for the server's answer
  if (error != 0) {
    ungrab(display, grab);  // the combinations that were granted
    if (error == BadAccess) return fail(shortcut_taken_message(shortcut));
    return fail("the X server refused " + name + " (error " + std::to_string(error) + ")");
  }

  static bool filtering = false;
  if (!filtering) {
    gdk_window_add_filter(gdk_get_default_root_window(), on_root_event, &shell);
    filtering = true;
  }
  if (current_grab) ungrab(display, *current_grab);
  current_grab = std::move(grab);
  return success();
}

}  // namespace tuckbox::gtk
