/* The start-up benchmark's yardstick: the least a WebKitGTK program can do to show a page. One
 * GTK window of the dock's size holding one web view, loading a tiny page from memory. The view
 * draws without hardware acceleration, as the dock's does: with the engine's default policy the
 * floor itself would take some 40 MB more here and flatter the dock. The page's first script
 * reports the wall-clock time (ms since 1970) through a script message; the program prints it as
 * "FIRST_SCRIPT <ms>" and keeps running until standard input closes, so the benchmark can measure
 * its memory meanwhile. Built by scripts/bench-startup.sh. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <webkit2/webkit2.h>

static void on_first_script(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                            gpointer data) {
  (void)manager;
  (void)data;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  printf("FIRST_SCRIPT %.0f\n", jsc_value_to_double(value));
  fflush(stdout);
}

static gboolean on_stdin_closed(GIOChannel* channel, GIOCondition condition, gpointer data) {
  (void)channel;
  (void)condition;
  (void)data;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, "script-message-received::floor", G_CALLBACK(on_first_script), NULL);
  webkit_user_content_manager_register_script_message_handler(manager, "floor");
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
  webkit_settings_set_hardware_acceleration_policy(
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
      WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 990, 598);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(
      WEBKIT_WEB_VIEW(view),
      "<!doctype html><title>floor</title><p>floor</p>"
      "<script>window.webkit.messageHandlers.floor.postMessage(Date.now());</script>",
      "about:blank");
  gtk_widget_show_all(window);

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_stdin_closed, NULL);
  gtk_main();
  return 0;
}
