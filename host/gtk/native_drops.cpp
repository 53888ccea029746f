#include "host/gtk/native_drops.h"

#include "host/gtk/drag_out.h"
#include "host/gtk/file_uris.h"
#include "host/gtk/page_events.h"
#include "host/shared/native_drops.h"

namespace tuckbox::gtk {
namespace {

constexpr const char* kUriListTarget = "text/uri-list";

// Only drags from other programs that offer a list of URIs are looked at; drags that WebKit
// starts inside the page have a source widget in this process.
bool offers_uri_list(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  const GdkAtom uri_list = gdk_atom_intern_static_string(kUriListTarget);
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list) return true;
  }
  return false;
}

void forward(Shell& shell, DropKind kind) {
  NativeDrop drop;
  drop.kind = kind;
  if (kind == DropKind::Drop) {
    drop.paths = shell.drag.paths;
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shell.view));
    drop.position = DropPoint{shell.drag.x * scale, shell.drag.y * scale};
  }
  forward_native_drop(drop, [&shell](const char* event, const nlohmann::json& payload) {
    emit_event(shell, event, payload);
  });
}

void deliver_drop(Shell& shell) {
  forward(shell, DropKind::Drop);
  shell.drag = FileDrag{};
}

gboolean finish_leave(gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  shell.drag.leave_source = 0;
  if (shell.drag.active && shell.drag.claimed) forward(shell, DropKind::Leave);
  shell.drag = FileDrag{};
  return G_SOURCE_REMOVE;
}

void cancel_leave(Shell& shell) {
  if (!shell.drag.leave_source) return;  // left and came back within one turn of the loop
  g_source_remove(shell.drag.leave_source);
  shell.drag.leave_source = 0;
}

// A drag that is not ours (links and text from a browser) goes on to the engine, and from there
// to the page's own drop handling.
bool left_to_engine(const Shell& shell) { return shell.drag.decided && !shell.drag.claimed; }

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                        gpointer data) {
  // An item dragged out of the dock is not taken back in, by the page either.
  if (is_drag_out(context)) {
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
  }
  auto& shell = *static_cast<Shell*>(data);
  cancel_leave(shell);
  if (!shell.drag.active) {
    if (!offers_uri_list(context)) return FALSE;
    shell.drag = FileDrag{};
    shell.drag.active = true;
  }
  shell.drag.x = x;
  shell.drag.y = y;
  // The URIs come with the data, which WebKit asks for as soon as the drag enters; until then
  // it is not known whether the drag is ours.
  if (shell.drag.claimed) forward(shell, DropKind::Over);
  return FALSE;  // the engine shows the drag over the page (the category under the pointer)
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  // GTK reports a leave right before every drop; only a leave without a drop is passed on.
  if (shell.drag.active && !shell.drag.leave_source)
    shell.drag.leave_source = g_idle_add(finish_leave, &shell);
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                      gpointer data) {
  if (is_drag_out(context)) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  auto& shell = *static_cast<Shell*>(data);
  cancel_leave(shell);
  if (!shell.drag.active) return FALSE;
  if (left_to_engine(shell)) {
    shell.drag = FileDrag{};
    return FALSE;
  }
  shell.drag.x = x;
  shell.drag.y = y;
  // The drop of files is the shell's alone: the engine's own drop (a second copy for the page)
  // never starts.
  if (shell.drag.claimed) {
    deliver_drop(shell);
    gtk_drag_finish(context, TRUE, FALSE, time);
  } else {
    shell.drag.drop_pending = true;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriListTarget), time);
  }
  return TRUE;
}

void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint,
                           GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (!shell.drag.active || shell.drag.decided) return;
  if (gtk_selection_data_get_target(selection) != gdk_atom_intern_static_string(kUriListTarget))
    return;
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(selection, &length);
  shell.drag.paths = bytes && length > 0
                         ? paths_from_uri_list(std::string_view(
                               reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)))
                         : std::vector<std::string>{};
  shell.drag.decided = true;
  shell.drag.claimed = !shell.drag.paths.empty();
  if (shell.drag.drop_pending) {
    // Dropped before the URIs came, and held back from the engine: without files it is over.
    const bool taken = shell.drag.claimed;
    if (taken) deliver_drop(shell);
    else shell.drag = FileDrag{};
    gtk_drag_finish(context, taken, FALSE, time);
  } else if (shell.drag.claimed) {
    forward(shell, DropKind::Enter);
  }
}

}  // namespace

void forward_native_drops(Shell& shell) {
  GtkWidget* view = GTK_WIDGET(shell.view);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), &shell);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), &shell);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), &shell);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), &shell);
}

}  // namespace tuckbox::gtk
