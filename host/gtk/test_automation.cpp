// tuckbox-test: the same program, built only for tests, with two ways to look inside the page.
// The released `tuckbox` never contains this file.
//
// 1. WebDriver. Started with the argument `--automation` (WebKitWebDriver adds it when its
//    capabilities say {"webkitgtk:browserOptions": {"binary": ".../tuckbox-test",
//    "args": ["--automation"]}}), the program allows automation, creates its view with
//    "is-controlled-by-automation", answers the session's create-web-view with that view (the
//    window already shows tuckbox://localhost/index.html) and ends when the session closes it.
//    Without `--automation` it behaves like `tuckbox`.
// 2. Script lines. With TUCKBOX_TEST_SCRIPTS=1 in the environment, every line read from
//    standard input is the body of an async JavaScript function, run in the page in order; the
//    program prints one line per script on standard output: "RESULT " + the JSON of the value,
//    or "ERROR " + the message. End of input ends the program (status 0). The line "#window"
//    is answered by the program itself, not the page: "RESULT " + the main window's state
//    {"visible","minimized","maximized","focused","alwaysOnTop"}, so tests need not ask the page.
// 3. TUCKBOX_TEST_ACCELERATION=never|on-demand|always overrides the web view's hardware
//    acceleration policy, for the start-up benchmark's comparison.
// 4. TUCKBOX_TEST_WINDOW_FILE=PATH: the program keeps the main window's state in that file, as
//    "#window" answers it, rewritten (whole, by a rename) each time the window is shown, hidden,
//    focused or changes state. Journeys driven through WebDriver have no standard input to ask
//    on; they read the window here instead of through the page.

#include <gio/gio.h>
#include <gio/gunixinputstream.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/shared/app_description.h"
#include "host/gtk/shell_startup.h"
#include "host/gtk/window_operations.h"
#include "host/shared/start_arguments.h"
#include "tuckbox_version.h"

namespace {

using tuckbox::gtk::Shell;

Shell* automated_shell = nullptr;

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer) {
  return automated_shell->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Tuckbox");
  webkit_application_info_set_version(info, TUCKBOX_VERSION_MAJOR, TUCKBOX_VERSION_MINOR,
                                      TUCKBOX_VERSION_PATCH);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), nullptr);
}

void allow_automation(WebKitWebContext* context, Shell& shell) {
  automated_shell = &shell;
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
}

void on_view_closed(WebKitWebView*, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (shell.window) gtk_widget_destroy(GTK_WIDGET(shell.window));
  shell.window = nullptr;
  shell.view = nullptr;
  gtk_main_quit();
}

// ---- script lines ----

struct ScriptReader {
  Shell* shell = nullptr;
  GDataInputStream* input = nullptr;
};

void read_next_script(ScriptReader* reader);

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string single_line(std::string text) {
  for (auto& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string window_state(Shell& shell) {
  const tuckbox::WindowHooks window = tuckbox::gtk::window_hooks(shell);
  if (!window.exists()) return "null";
  return nlohmann::json({{"visible", window.is_visible()},
                         {"minimized", window.is_minimized()},
                         {"maximized", window.is_maximized()},
                         {"focused", window.is_focused()},
                         {"alwaysOnTop", window.is_always_on_top()}})
      .dump();
}

// ---- the window file ----

void write_window_file(Shell& shell) {
  const char* path = g_getenv("TUCKBOX_TEST_WINDOW_FILE");
  if (!path || *path == '\0') return;
  const std::string partial = std::string(path) + ".partial";
  const std::string text = window_state(shell);
  if (g_file_set_contents(partial.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr))
    std::rename(partial.c_str(), path);
}

gboolean on_window_changed(GtkWidget*, GdkEvent*, gpointer data) {
  write_window_file(*static_cast<Shell*>(data));
  return FALSE;  // the window's own handlers still run
}

void keep_window_file(Shell& shell) {
  if (!g_getenv("TUCKBOX_TEST_WINDOW_FILE")) return;
  // After GTK's own handlers, which update what the state queries answer.
  for (const char* signal :
       {"map-event", "unmap-event", "window-state-event", "focus-in-event", "focus-out-event"}) {
    g_signal_connect_after(shell.window, signal, G_CALLBACK(on_window_changed), &shell);
  }
  write_window_file(shell);
}

void on_script_finished(GObject* view, GAsyncResult* result, gpointer data) {
  auto* reader = static_cast<ScriptReader*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    print_line("ERROR " + single_line(error ? error->message : "unknown failure"));
    g_clear_error(&error);
  } else {
    gchar* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    print_line("RESULT " + std::string(json ? json : "null"));
    g_free(json);
    g_object_unref(value);
  }
  read_next_script(reader);
}

void on_script_line(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* reader = static_cast<ScriptReader*>(data);
  gsize length = 0;
  gchar* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(stream), result,
                                                          &length, nullptr);
  if (!line) {  // end of input
    gtk_main_quit();
    return;
  }
  if (!reader->shell->view || length == 0) {
    g_free(line);
    read_next_script(reader);
    return;
  }
  if (std::strcmp(line, "#window") == 0) {
    g_free(line);
    print_line("RESULT " + window_state(*reader->shell));
    read_next_script(reader);
    return;
  }
  webkit_web_view_call_async_javascript_function(reader->shell->view, line,
                                                 static_cast<gssize>(length), nullptr, nullptr,
                                                 nullptr, nullptr, on_script_finished, reader);
  g_free(line);
}

void read_next_script(ScriptReader* reader) {
  g_data_input_stream_read_line_async(reader->input, G_PRIORITY_DEFAULT, nullptr, on_script_line,
                                      reader);
}

// Scripts wait for the document: before it has loaded they would run in the blank page.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), data);
  read_next_script(static_cast<ScriptReader*>(data));
}

// Automatic tidying waits 30 s for a new desktop file to settle; journeys shorten that here,
// in the test build only, through TUCKBOX_TEST_TIDY_QUIET_MS (a whole number of ms).
void shorten_tidy_wait(Shell& shell) {
  const char* wanted = g_getenv("TUCKBOX_TEST_TIDY_QUIET_MS");
  if (!wanted || *wanted == '\0' || std::strspn(wanted, "0123456789") != std::strlen(wanted))
    return;
  const std::string source = std::string("window.__tuckboxTidyQuietMs = ") + wanted + ";";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(shell.view),
                                         script);
  webkit_user_script_unref(script);
}

void start_test_hooks(Shell& shell) {
  g_signal_connect(shell.view, "close", G_CALLBACK(on_view_closed), &shell);
  shorten_tidy_wait(shell);
  keep_window_file(shell);
  const char* scripts = g_getenv("TUCKBOX_TEST_SCRIPTS");
  if (!scripts || std::strcmp(scripts, "1") != 0) return;
  GInputStream* standard_input = g_unix_input_stream_new(0, FALSE);
  auto* reader = new ScriptReader{&shell, g_data_input_stream_new(standard_input)};
  g_object_unref(standard_input);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), reader);
}

void override_acceleration(WebKitSettings* settings) {
  const char* wanted = g_getenv("TUCKBOX_TEST_ACCELERATION");
  if (!wanted) return;
  const std::string policy = wanted;
  if (policy == "never")
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (policy == "on-demand")
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
  if (policy == "always")
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
}

}  // namespace

int main(int argc, char** argv) {
  tuckbox::gtk::ShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.controlled_by_automation = true;
  }
  options.start_hidden = tuckbox::starts_hidden(std::vector<std::string>(argv + 1, argv + argc));
  if (options.controlled_by_automation) options.prepare_context = allow_automation;
  options.after_window_created = start_test_hooks;
  options.adjust_settings = override_acceleration;
  return tuckbox::gtk::run_shell(options);
}
