#include "host/gtk/shell_startup.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdint>
#include <iostream>
#include <string>

#include "host/shared/app_description.h"
#include "host/gtk/asset_scheme.h"
#include "host/gtk/native_drops.h"
#include "host/gtk/script_dialogs.h"
#include "host/gtk/script_bridge.h"
#include "host/gtk/single_instance.h"
#include "host/gtk/tray.h"
#include "host/gtk/window_edges.h"
#include "host/gtk/window_operations.h"
#include "host/gtk/window_place.h"

namespace tuckbox::gtk {
namespace {

int fatal(const std::string& message) {
  std::cerr << message << std::endl;
  return 1;
}

WebKitSettings* engine_settings() {
  WebKitSettings* settings = webkit_settings_new();
  // Measured under X11 without GPU: the non-composited path starts sooner, needs far less
  // memory in the web process and renders this document the same.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return settings;
}

WebKitWebView* create_web_view(Shell& shell, WebKitWebContext* context,
                               const ShellOptions& options) {
  WebKitUserContentManager* content_manager = webkit_user_content_manager_new();
  attach_script_bridge(shell, content_manager);
  WebKitSettings* settings = engine_settings();
  if (options.adjust_settings) options.adjust_settings(settings);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content_manager, "settings",
                                            settings, "is-controlled-by-automation",
                                            options.controlled_by_automation, nullptr));
  g_object_unref(settings);
  g_object_unref(content_manager);
  return view;
}

// The engine's own menu (Back, Forward, Reload, Open Link, ...) belongs to a browser: its
// "Reload" would start the dock again and lose its undo steps. Text fields keep it, for cut, copy
// and paste; the cards have the page's own menu. (The Windows shell does the same.)
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit,
                         gpointer) {
  return webkit_hit_test_result_context_is_editable(hit) ? FALSE : TRUE;
}

// The engine's web process ended on its own (a crash, or the system taking its memory back):
// the page is gone and the view would stay blank. The document comes back in a new process and
// reads the dock back from the saved config, as on Windows; too many ends give up with a message.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // the program's own doing
  auto& shell = *static_cast<Shell*>(data);
  if (shell.failure) return;
  if (!shell.engine_failures.recover_after(
          static_cast<std::uint64_t>(g_get_monotonic_time() / 1000))) {
    shell.failure = kEngineGaveUpMessage;
    // Said outside the engine's signal, in the program's own dialog; the loop ends with it.
    g_idle_add(
        [](gpointer target) -> gboolean {
          const Shell& failed = *static_cast<Shell*>(target);
          GtkWidget* dialog =
              gtk_message_dialog_new(failed.window, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                     GTK_BUTTONS_CLOSE, "%s", failed.failure->c_str());
          gtk_window_set_title(GTK_WINDOW(dialog), "Tuckbox");
          gtk_dialog_run(GTK_DIALOG(dialog));
          gtk_widget_destroy(dialog);
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        &shell);
    return;
  }
  ++shell.page_number;
  shell.recovery_untold = true;
  webkit_web_view_load_uri(view, kDocumentUri);
}

gboolean on_close_request(GtkWidget*, GdkEvent*, gpointer data) {
  hide_main_window(*static_cast<Shell*>(data));
  return TRUE;  // the window stays; only the tray's "Exit" ends the program
}

void create_main_window(Shell& shell, const WindowRecord& record, GdkPixbuf* logo) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  shell.window = GTK_WINDOW(window);
  gtk_window_set_title(shell.window, std::string(record.title).c_str());
  gtk_window_set_role(shell.window, std::string(record.label).c_str());
  gtk_window_set_decorated(shell.window, record.decorated);
  gtk_window_set_resizable(shell.window, record.resizable);
  gtk_window_set_default_size(shell.window, record.width, record.height);
  GdkGeometry limits{};
  limits.min_width = record.min_width;
  limits.min_height = record.min_height;
  gtk_window_set_geometry_hints(shell.window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(shell.window, record.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_skip_taskbar_hint(shell.window, record.skip_taskbar);
  gtk_window_set_keep_above(shell.window, record.always_on_top);
  gtk_window_set_accept_focus(shell.window, TRUE);
  gtk_window_set_focus_on_map(shell.window, record.focused);
  if (logo) gtk_window_set_icon(shell.window, logo);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_close_request), &shell);
}

}  // namespace

int run_shell(const ShellOptions& options) {
  const auto& identity = app_identity();
  g_set_prgname(std::string(identity.identifier).c_str());
  g_set_application_name(std::string(identity.product_name).c_str());
  // A dock already runs for this user: it comes forward, this start ends.
  auto instance = claim_instance();
  if (!instance) return fatal("error while running Tuckbox: " + instance.error());
  if (!instance.value()) return 0;
  // GTK reads no command-line arguments of its own; main() reads the one the program takes.
  if (!gtk_init_check(nullptr, nullptr)) {
    return fatal("error while running Tuckbox: cannot open the display");
  }
  gdk_set_program_class(
      std::string(identity.product_name).c_str());  // WM_CLASS, as in the .desktop file

  static Shell shell;  // lives until the process ends; every handler points at it
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context);
  if (options.prepare_context) options.prepare_context(context, shell);

  shell.view = create_web_view(shell, context, options);
  g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   &shell);
  g_signal_connect(shell.view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  track_pointer_presses(shell);
  resize_from_edges(shell);
  forward_native_drops(shell);
  show_script_dialogs_as_own(shell);

  const auto& record = main_window_record();
  GdkPixbuf* logo = load_logo_pixbuf();
  create_main_window(shell, record, logo);
  webkit_web_view_load_uri(shell.view, kDocumentUri);
  restore_window_place(shell, record.min_width, record.min_height);
  keep_window_place(shell);
  if (record.visible && !options.start_hidden) {
    gtk_widget_show_all(GTK_WIDGET(shell.window));
    if (record.focused) gtk_window_present(shell.window);
  }
  if (options.after_window_created) options.after_window_created(shell);

  const Status tray = create_tray(shell, logo);
  if (logo) g_object_unref(logo);
  if (!tray) {
    return fatal("Failed to setup app: error encountered during setup hook: " + tray.error());
  }

  // A later start asks for the window; "quit" ends the dock as "Exit" does.
  listen_for_requests(*instance.value(), [](InstanceRequest request) {
    if (request == InstanceRequest::Show) show_main_window(shell);
    if (request == InstanceRequest::Quit) gtk_main_quit();
  });

  // A session ending (SIGTERM, SIGHUP) or Ctrl+C ends the loop like "Exit", so the tray icon and
  // its image file are removed.
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    g_unix_signal_add(
        signal_number,
        [](gpointer) -> gboolean {
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  }
  gtk_main();
  instance.value().reset();  // a later start now finds no one to ask and runs itself

  store_window_place();
  if (shell.desktop_watch) shell.desktop_watch->stop();
  remove_tray(shell);
  // The test build may already have destroyed the window when its automation session closed.
  if (shell.window) gtk_widget_destroy(GTK_WIDGET(shell.window));
  shell.window = nullptr;
  shell.view = nullptr;
  if (shell.failure) return fatal("error while running Tuckbox: " + *shell.failure);
  return 0;
}

}  // namespace tuckbox::gtk
