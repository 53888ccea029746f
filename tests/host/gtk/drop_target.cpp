// A stand-in for a file manager or an upload field in the drag-out tests: a small window at the
// top left corner of the screen that takes drops of text/uri-list or text and prints what it
// got. Usage: tuckbox-test-drop-target   (prints "ready" once on screen; then per drop a line
// "drop ACTIONS CHOSEN" with the actions the source offered and the one taken, one "uri URI"
// line per URI or one "text TEXT" line, and "end")

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

std::string action_names(GdkDragAction actions) {
  std::string names;
  for (const auto& [action, name] : {std::pair{GDK_ACTION_COPY, "copy"},
                                     {GDK_ACTION_MOVE, "move"},
                                     {GDK_ACTION_LINK, "link"},
                                     {GDK_ACTION_ASK, "ask"}}) {
    if (actions & action) names += (names.empty() ? "" : ",") + std::string(name);
  }
  return names.empty() ? "none" : names;
}

void take_drop(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
               guint, gpointer) {
  std::printf("drop %s %s\n", action_names(gdk_drag_context_get_actions(context)).c_str(),
              action_names(gdk_drag_context_get_selected_action(context)).c_str());
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** uri = uris; *uri; ++uri) std::printf("uri %s\n", *uri);
    g_strfreev(uris);
  } else if (guchar* text = gtk_selection_data_get_text(selection)) {
    std::printf("text %s\n", reinterpret_cast<const char*>(text));
    g_free(text);
  }
  std::puts("end");
  std::fflush(stdout);
}

gboolean announce_ready(gpointer) {
  std::puts("ready");
  std::fflush(stdout);
  return G_SOURCE_REMOVE;
}

void on_mapped(GtkWidget*, GdkEvent*, gpointer) { g_timeout_add(200, announce_ready, nullptr); }

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drop target");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 160);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new("drop here"));
  gtk_container_add(GTK_CONTAINER(window), area);
  // Takes a move as gladly as a copy, as a file manager does: the source decides.
  gtk_drag_dest_set(
      area, GTK_DEST_DEFAULT_ALL, nullptr, 0,
      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  gtk_drag_dest_add_uri_targets(area);
  gtk_drag_dest_add_text_targets(area);
  g_signal_connect(area, "drag-data-received", G_CALLBACK(take_drop), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
