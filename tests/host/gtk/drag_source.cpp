// A stand-in for a file manager in the drop tests: a small window at the top left corner of the
// screen from which the files named on the command line can be dragged as text/uri-list.
// Usage: tuckbox-test-drag-source FILE...    (prints "ready" once the window is on screen)
//        tuckbox-test-drag-source --link URL  (a browser's link: the URL as URI list and text)

#include <gtk/gtk.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<gchar*> uris;

void provide_uris(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint,
                  gpointer) {
  if (gtk_selection_data_get_target(selection) != gdk_atom_intern_static_string("text/uri-list")) {
    gtk_selection_data_set_text(selection, uris.empty() ? "" : uris[0], -1);
    return;
  }
  std::vector<gchar*> list(uris);
  list.push_back(nullptr);
  gtk_selection_data_set_uris(selection, list.data());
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
  const bool link = argc == 3 && g_strcmp0(argv[1], "--link") == 0;
  for (int i = 1; i < argc && !link; ++i) {
    GFile* file = g_file_new_for_commandline_arg(argv[i]);
    uris.push_back(g_file_get_uri(file));
    g_object_unref(file);
  }
  if (link) uris.push_back(g_strdup(argv[2]));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 100);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new("files"));
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE));
  gtk_drag_source_add_uri_targets(area);
  if (link) gtk_drag_source_add_text_targets(area);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(provide_uris), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
