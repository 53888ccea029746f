/*
 * Remembers where the main window was. restore_window_place reads the saved place and applies the
 * shared fitting rule before the window is first shown. From then on, keep_window_place's handlers
 * update the file-scope record kept on every configure and maximise change and restart one settle
 * timer. A burst of events therefore leads to a single save_window_place kSettleMs after the last
 * one, while hiding the window and store_window_place write at once.
 */
#include "host/gtk/window_place.h"

#include <optional>
#include <string>
#include <vector>

#include "host/shared/window_place.h"

namespace tuckbox::gtk {
namespace {

// A move or resize reports many sizes; the place is written once they have settled.
constexpr guint kSettleMs = 500;

struct Kept {
  std::optional<WindowPlace> place;  // as last seen while shown and not maximised
  bool maximised = false;
  // True at start so nothing is written until a real change happens, even after a restore.
  bool written = true;  // nothing new since the last write
  guint settle_source = 0;
};
// One record for the whole process, so these handlers serve a single window.
Kept kept;

PlaceRect as_rect(const GdkRectangle& area) { return {area.x, area.y, area.width, area.height}; }

std::vector<MonitorArea> monitors() {
  std::vector<MonitorArea> found;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return found;
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle bounds{};
    GdkRectangle work{};
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &work);
    const char* model = gdk_monitor_get_model(monitor);
    // A monitor without a model name is named by its index, for example "monitor 1".
    MonitorArea area{model ? model : "monitor " + std::to_string(i), as_rect(bounds),
                     as_rect(work)};
    // The primary monitor first: it takes a window whose place fits nowhere.
    if (gdk_monitor_is_primary(monitor)) {
      found.insert(found.begin(), std::move(area));
    } else {
      found.push_back(std::move(area));
    }
  }
  return found;
}

void write_now() {
  if (kept.settle_source != 0) {
    g_source_remove(kept.settle_source);
    kept.settle_source = 0;
  }
  // Either nothing changed or no place was ever seen, and in both cases there is nothing to save.
  if (kept.written || !kept.place) return;
  WindowPlace place = *kept.place;
  // The rect stays the last one seen while unmaximised; only this flag says the window was
  // maximised.
  place.maximised = kept.maximised;
  save_window_place(place);
  kept.written = true;
}

void changed() {
  kept.written = false;
  // Each change cancels the pending timer and starts a new one, so the write comes kSettleMs after
  // the last change.
  if (kept.settle_source != 0) g_source_remove(kept.settle_source);
  kept.settle_source = g_timeout_add(
      kSettleMs,
      [](gpointer) -> gboolean {
        // Cleared before write_now so that it does not remove the running source, which removes
        // itself by returning G_SOURCE_REMOVE.
        kept.settle_source = 0;
        write_now();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

gboolean on_configure(GtkWidget* widget, GdkEvent*, gpointer) {
  GtkWindow* window = GTK_WINDOW(widget);
  // While the window is hidden or maximised, the remembered place stays as it was.
  if (!gtk_widget_get_visible(widget) || kept.maximised) return FALSE;
  WindowPlace place;
  gtk_window_get_position(window, &place.rect.x, &place.rect.y);
  gtk_window_get_size(window, &place.rect.width, &place.rect.height);
  place.monitor = monitor_of(place.rect, monitors());
  // An unchanged place neither marks a change nor restarts the timer.
  if (kept.place && *kept.place == place) return FALSE;
  kept.place = std::move(place);
  changed();
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer) {
  if (!(event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)) return FALSE;
  kept.maximised = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  changed();
  return FALSE;
}

}  // namespace

void restore_window_place(Shell& shell, int minimum_width, int minimum_height) {
  const auto saved = load_window_place();
  if (!saved) return;
  const auto placed = restored_place(*saved, monitors(), minimum_width, minimum_height);
  if (!placed) return;
  // Drops any automatic placement so it does not override the move below.
  gtk_window_set_position(shell.window, GTK_WIN_POS_NONE);
  gtk_window_move(shell.window, placed->rect.x, placed->rect.y);
  gtk_window_resize(shell.window, placed->rect.width, placed->rect.height);
  if (placed->maximised) gtk_window_maximize(shell.window);
  // kept starts from the restored place while written stays true, so a restore alone writes
  // nothing.
  kept.place = placed;
  kept.maximised = placed->maximised;
}

void keep_window_place(Shell& shell) {
  GtkWidget* window = GTK_WIDGET(shell.window);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), nullptr);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), nullptr);
  g_signal_connect(window, "hide", G_CALLBACK(+[](GtkWidget*, gpointer) { write_now(); }), nullptr);
}

void store_window_place() { write_now(); }

}  // namespace tuckbox::gtk
