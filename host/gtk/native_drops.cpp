#include "host/gtk/native_drops.h"

#include "host/gtk/drag_out.h"
#include "host/gtk/file_uris.h"
#include "host/gtk/page_events.h"

namespace tuckbox::gtk {
namespace {

constexpr const char* kUriListTarget = "text/uri-list";

// Only drags from other programs that offer a list of URIs are forwarded; drags that WebKit
// starts inside the page have a source widget in this process.
bool offers_uri_list(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  const GdkAtom uri_list = gdk_atom_intern_static_string(kUriListTarget);
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list) return true;
  }
  return false;
}

nlohmann::json physical_position(Shell& shell) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shell.view));
  return {{"x", shell.drag.x * scale}, {"y", shell.drag.y * scale}};
}

void announce_enter(Shell& shell) {
  shell.drag.announced = true;
  emit_drag_drop(
      shell,
      {{"kind", "enter"}, {"paths", shell.drag.paths}, {"position", physical_position(shell)}});
}

void deliver_drop(Shell& shell) {
  emit_event(shell, "tuckbox-files-dropped", {{"paths", shell.drag.paths}});
  emit_drag_drop(
      shell,
      {{"kind", "drop"}, {"paths", shell.drag.paths}, {"position", physical_position(shell)}});
  shell.drag = FileDrag{};
}

gboolean finish_leave(gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  shell.drag.leave_source = 0;
  if (shell.drag.active) {
    emit_event(shell, "tuckbox-files-dragging", false);
    emit_drag_drop(shell, {{"kind", "leave"}});
  }
  shell.drag = FileDrag{};
  return G_SOURCE_REMOVE;
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                        gpointer data) {
  // An item dragged out of the dock is not taken back in, by the page either.
  if (is_drag_out(context)) {
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
  }
  auto& shell = *static_cast<Shell*>(data);
  if (shell.drag.leave_source) {  // left and came back within one turn of the loop
    g_source_remove(shell.drag.leave_source);
    shell.drag.leave_source = 0;
  }
  if (!shell.drag.active) {
    if (!offers_uri_list(context)) return FALSE;
    shell.drag = FileDrag{};
    shell.drag.active = true;
  }
  shell.drag.x = x;
  shell.drag.y = y;
  emit_event(shell, "tuckbox-files-dragging", true);
  // The paths come with the data, which WebKit asks for as soon as the drag enters.
  if (shell.drag.announced) {
    emit_drag_drop(shell, {{"kind", "over"}, {"position", physical_position(shell)}});
  } else if (shell.drag.has_paths) {
    announce_enter(shell);
  }
  return FALSE;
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
  if (shell.drag.leave_source) {
    g_source_remove(shell.drag.leave_source);
    shell.drag.leave_source = 0;
  }
  if (!shell.drag.active) return FALSE;
  shell.drag.x = x;
  shell.drag.y = y;
  if (shell.drag.has_paths) {
    deliver_drop(shell);
  } else {
    shell.drag.drop_pending = true;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriListTarget), time);
  }
  return FALSE;
}

void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection,
                           guint, guint, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (!shell.drag.active || shell.drag.has_paths) return;
  if (gtk_selection_data_get_target(selection) != gdk_atom_intern_static_string(kUriListTarget))
    return;
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(selection, &length);
  shell.drag.paths = bytes && length > 0
                         ? paths_from_uri_list(std::string_view(
                               reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)))
                         : std::vector<std::string>{};
  shell.drag.has_paths = true;
  if (shell.drag.drop_pending) {
    deliver_drop(shell);
  } else if (!shell.drag.announced) {
    announce_enter(shell);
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
