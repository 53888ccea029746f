/*
 * Lets the frameless window be resized from its rim. A primary press on the web view is hit-tested
 * against the window's own size with the shared Windows rule. When it lands on an edge or corner,
 * GTK's resize drag starts from there and the press goes no further.
 */
#include "host/gtk/window_edges.h"

#include <optional>

#include "host/win32/window_edges.h"

namespace tuckbox::gtk {
namespace {

using win32::EdgeHit;

// Any other hit, such as a point inside the window, gives no edge and leaves the press to the
// page.
std::optional<GdkWindowEdge> edge_of(EdgeHit hit) {
  switch (hit) {
    case EdgeHit::Left:
      return GDK_WINDOW_EDGE_WEST;
    case EdgeHit::Right:
      return GDK_WINDOW_EDGE_EAST;
    case EdgeHit::Top:
      return GDK_WINDOW_EDGE_NORTH;
    case EdgeHit::Bottom:
      return GDK_WINDOW_EDGE_SOUTH;
    case EdgeHit::TopLeft:
      return GDK_WINDOW_EDGE_NORTH_WEST;
    case EdgeHit::TopRight:
      return GDK_WINDOW_EDGE_NORTH_EAST;
    case EdgeHit::BottomLeft:
      return GDK_WINDOW_EDGE_SOUTH_WEST;
    case EdgeHit::BottomRight:
      return GDK_WINDOW_EDGE_SOUTH_EAST;
    default:
      return std::nullopt;
  }
}

// The edge under a point of the view (its own pixels, which are the window's: it fills it).
std::optional<GdkWindowEdge> edge_at(GtkWindow* window, double x, double y) {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  // A window that cannot be resized is handed to the rule as maximised too, so it gets the same
  // answer as a maximised window.
  const bool maximised = gtk_window_is_maximized(window) || !gtk_window_get_resizable(window);
  return edge_of(win32::hit_test_edges({static_cast<int>(x), static_cast<int>(y)},
                                       {0, 0, width, height}, win32::kResizeBorder, maximised));
}

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  // Double and triple presses arrive with other event types and pass through to the page, as do
  // presses of other buttons.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY || !shell.window) {
    return FALSE;
  }
  const auto edge = edge_at(shell.window, event->x, event->y);
  if (!edge) return FALSE;
  // The root coordinates and event time let the window manager tie the resize to this exact press.
  gtk_window_begin_resize_drag(shell.window, *edge, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
  return TRUE;  // the page never sees a press that became a resize
}

}  // namespace

void resize_from_edges(Shell& shell) {
  gtk_widget_add_events(GTK_WIDGET(shell.view), GDK_BUTTON_PRESS_MASK);
  g_signal_connect(shell.view, "button-press-event", G_CALLBACK(on_press), &shell);
}

}  // namespace tuckbox::gtk
