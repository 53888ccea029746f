#include "host/win32/app_win32.h"

#include <ole2.h>
#include <shobjidl.h>

#include <functional>
#include <memory>
#include <optional>

#include "host/shared/app_description.h"
#include "host/shared/desktop_watch.h"
#include "host/shared/native_drops.h"
#include "host/shared/page_script.h"
#include "host/shared/request_queue.h"
#include "host/shared/shell_events.h"
#include "host/shared/tray_menu.h"
#include "host/win32/native_drops_win32.h"
#include "host/win32/facilities_win32.h"
#include "host/win32/global_shortcut_win32.h"
#include "host/win32/fatal_message_win32.h"
#include "host/win32/folder_watch_win32.h"
#include "host/win32/main_window_win32.h"
#include "host/win32/runtime_lookup_win32.h"
#include "host/win32/script_dialogs_win32.h"
#include "host/win32/single_instance_win32.h"
#include "host/win32/tray_win32.h"
#include "host/win32/window_place_win32.h"
#include "host/win32/window_operations_win32.h"
#include "services/storage_locations.h"
#include "services/platform/wide_text_win32.h"
#include "tuckbox_version.h"

namespace tuckbox::win32 {
namespace {

struct App {
  std::unique_ptr<MainWindow> window;
  std::optional<WindowPlaceKeeper> place;
  TrayHandle tray;
  DropTargetsHandle drops;
  DocumentHost document;
  CommandContext context;  // made once, lent to every command
  ShellBackend backend;
  // Requests, and script dialogs the page waits for, answered in the order they came.
  RequestQueue requests;
  unsigned long long document_number = 0;  // counts the documents the page has had
  // The engine's process ended and the document came back: the new page is told once it asks
  // for something (its listeners are in place by then), and its status line says so.
  bool recovery_untold = false;
  std::optional<std::string> document_failure;
  std::optional<DesktopWatch> desktop_watch;
  InstanceChannel* instance = nullptr;  // owned by run_app
};

void send_to_page(App& app, const std::string& json) {
  // A page that is gone or not loaded cannot be answered; nothing else would be done with the text.
  if (app.document.post_message) (void)app.document.post_message(json);
}

void emit_to_page(App& app, const std::string& event, const nlohmann::json& payload);

void on_page_message(App& app, const std::string& json, const std::wstring& source) {
  const auto message = nlohmann::json::parse(json, nullptr, false);
  std::optional<long long> id;
  if (message.is_object() && message.contains("id") && message["id"].is_number_integer())
    id = message["id"].get<long long>();
  auto read = read_page_message(message);
  std::optional<std::string> refusal;
  if (!source.starts_with(kDocumentOrigin)) {
    refusal = "this page may not use the Tuckbox host";
  } else if (!read) {
    refusal = "malformed request";
  }
  if (!id && refusal) return;  // nobody to tell
  // A refusal waits its turn as well, so that every answer leaves in the order the requests
  // came. Ids restart in every document, so an answer is only for the document that asked.
  app.requests.push([&app, id, refusal, request = read ? std::move(*read) : PageMessage{},
                     document = app.document_number] {
    // The page that asked has gone; its successor may be waiting under the same id.
    if (document != app.document_number) return;
    if (app.recovery_untold && !refusal) {
      app.recovery_untold = false;
      emit_to_page(app, shell_events::kEngineRecovered, nullptr);
    }
    const CommandAnswer answer =
        refusal ? CommandAnswer{false, *refusal}
                : answer_page_request(request.command, request.args, app.context, app.backend);
    if (id) send_to_page(app, reply_message(*id, answer));
  });
  post_queue_pump(*app.window);
}

// The page waits inside its alert, confirm or prompt; the dialog's own loop must not run inside
// the web view's event, so it waits in the queue like a request.
void on_script_dialog(App& app, const ScriptDialogRequest& dialog, ScriptDialogReply reply) {
  app.requests.push([&app, dialog, reply = std::move(reply)] {
    // The page has gone when the answer cannot be given; nobody is left to tell.
    (void)reply(show_script_dialog(app.window->hwnd, dialog));
  });
  post_queue_pump(*app.window);
}

void emit_to_page(App& app, const std::string& event, const nlohmann::json& payload) {
  if (app.document.run_script)
    (void)app.document.run_script(call_shell_function("__emit", event, payload));
}

// Each native notification becomes one host event; the position is given in the page's own
// pixels (the web view starts inside the resize strip).
void forward_drop(App& app, const DropEvent& event) {
  NativeDrop drop;
  drop.kind = event.kind;
  drop.paths = event.paths;
  if (event.position) {
    const RECT page = document_bounds(*app.window);
    drop.position = DropPoint{event.position->x - page.left, event.position->y - page.top};
  }
  forward_native_drop(drop, [&app](const char* name, const nlohmann::json& payload) {
    emit_to_page(app, name, payload);
  });
}

ShellBackend make_backend(App& app) {
  ShellBackend backend;
  backend.window = window_hooks(*app.window);
  backend.emit_event = [&app](const std::string& event, const nlohmann::json& payload) {
    emit_to_page(app, event, payload);
  };
  return backend;
}

// The setup step: the tray icon and its menu. A failure ends the start.
Status set_up(App& app) {
  TrayShell can;
  can.show_window = [&app] { show_main_window(*app.window); };
  can.hide_window = [&app] { hide_main_window(*app.window); };
  can.emit_event = [&app](const char* event, const nlohmann::json& payload) {
    emit_to_page(app, event, payload);
  };
  can.quit = exit_app;
  can.restart_engine = [&app] {
    if (app.document.restart_engine) app.document.restart_engine();
  };
  TrayOptions tray;
  tray.actions = tray_actions(can);
  auto created = create_tray(tray);
  if (!created) return fail("error encountered during setup hook: " + created.error());
  app.tray = std::move(created).value();
  return success();
}

int fatal(const std::string& message) {
  report_fatal("Failed to setup app: " + message);
  return 1;
}

int run_app(App& app, const AppOptions& options) {
  auto make_document = options.document_host();
  if (!make_document) return fatal(make_document.error());
  auto data_folder = user_data_folder();
  if (!data_folder) return fatal(data_folder.error());

  MainWindowOptions window_options;
  window_options.visible = !options.start_hidden;
  // Where it was left, also for a hidden start: its first show is there.
  const auto place = restored_window_place();
  if (place) {
    window_options.place = Rect{place->rect.x, place->rect.y, place->rect.x + place->rect.width,
                                place->rect.y + place->rect.height};
    window_options.maximised = place->maximised;
  }
  auto window = create_main_window(window_options);
  if (!window) return fatal(window.error());
  app.window = std::move(window).value();
  app.place.emplace(app.window->hwnd, place);
  app.desktop_watch.emplace(
      [](const std::filesystem::path& folder, ChangeBurst burst,
         std::function<void()> changed) -> Result<std::shared_ptr<void>> {
        return std::shared_ptr<void>(TRY(start_folder_watch(folder, burst, std::move(changed))));
      },
      [&app] { emit_to_page(app, shell_events::kDesktopChanged, nullptr); });
  app.context = CommandContext{main_window_facility(*app.window), file_dialog_facility(*app.window),
                               app.desktop_watch->facility()};
  app.backend = make_backend(app);
  app.window->hooks.resized = [&app](int, int) {
    if (app.place) app.place->changed();
    if (app.document.resize) app.document.resize(document_bounds(*app.window));
  };
  // Failures of these two leave the web view as it was; nothing better can be done with them.
  app.window->hooks.moved = [&app] {
    if (app.place) app.place->changed();
    if (app.document.moved) (void)app.document.moved();
  };
  app.window->hooks.shown = [&app](bool shown) {
    if (!shown && app.place) app.place->write_now();  // hidden to the tray or minimised
    if (app.document.shown) app.document.shown(shown);
  };
  app.window->hooks.focused = [&app] {
    if (app.document.focused) (void)app.document.focused();
  };
  app.window->hooks.queue_posted = [&app] { app.requests.answer_waiting(); };
  app.window->hooks.hot_key = [&app] { toggle_main_window(*app.window); };

  DocumentHostRequest request;
  request.window = app.window->hwnd;
  request.user_data_folder = data_folder.value();
  request.events.page_message = [&app](const std::string& json, const std::wstring& source) {
    on_page_message(app, json, source);
  };
  request.events.document_replaced = [&app] { ++app.document_number; };
  request.events.recovering = [&app] { app.recovery_untold = true; };
  // A newer engine waits: the status line says so and the tray offers the restart.
  request.events.engine_update = [&app](bool waiting) {
    if (app.tray) offer_engine_restart(*app.tray, waiting);
    if (waiting) emit_to_page(app, shell_events::kEngineUpdate, nullptr);
  };
  request.events.script_dialog = [&app](const ScriptDialogRequest& dialog,
                                        ScriptDialogReply reply) {
    on_script_dialog(app, dialog, std::move(reply));
  };
  request.events.content_created = [&app] {
    // The web view's own windows would take the drops: ours go on them too.
    if (app.drops) (void)cover_descendant_windows(*app.drops);
  };
  request.events.failed = [&app](const std::string& message) {
    if (app.document_failure) return;
    app.document_failure = message;
    PostQuitMessage(1);  // leaves the loop after this handler; the message is reported there
  };
  auto document = make_document.value()(request);
  if (!document) return fatal(document.error());
  app.document = std::move(document).value();
  if (app.document.resize) app.document.resize(document_bounds(*app.window));

  if (auto ready = set_up(app); !ready) return fatal(ready.error());
  // A later start asks for the window; the installer asks the dock to end, as "Exit" does.
  if (auto listening = listen_for_requests(*app.instance,
                                           [&app](InstanceRequest asked) {
                                             if (asked == InstanceRequest::Show)
                                               show_main_window(*app.window);
                                             if (asked == InstanceRequest::Quit) exit_app();
                                           });
      !listening) {
    return fatal(listening.error());
  }
  // Files dragged in from Explorer; without drops the dock still works, so a refusal is no reason
  // to stop.
  if (auto drops = register_drop_targets(
          app.window->hwnd, [&app](const DropEvent& drop) { forward_drop(app, drop); })) {
    app.drops = std::move(drops).value();
    (void)cover_descendant_windows(*app.drops);
  }

  if (options.after_start) options.after_start(app.window->hwnd);

  MSG message;
  int status = 0;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      status = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) {
      status = 1;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  app.place->write_now();  // the place of a dock that ends while it is shown
  if (app.document_failure) {
    hide_main_window(*app.window);
    status = fatal(*app.document_failure);
  }
  if (app.document.close) app.document.close();
  return status;
}

}  // namespace

void exit_app() { PostQuitMessage(0); }

int run_app(const AppOptions& options) {
  // OLE (drops) on a single-threaded apartment, which WebView2 and the dialogs need as well.
  if (FAILED(OleInitialize(nullptr))) {
    report_fatal("error while running Tuckbox: could not start COM on the main thread");
    return 1;
  }
  // The manifest asks for per-monitor awareness; this is for a start without it.
  make_process_dpi_aware();
  // The taskbar groups the dock's windows, and pins it, under the Start menu shortcut's id.
  SetCurrentProcessExplicitAppUserModelID(TUCKBOX_APP_USER_MODEL_ID);

  // A dock already runs in this session: it comes forward, this start ends.
  auto instance = claim_instance(options.instance_name.empty() ? default_instance_name()
                                                               : options.instance_name);
  if (!instance) {
    report_fatal("error while running Tuckbox: " + instance.error());
    OleUninitialize();
    return 1;
  }
  if (!instance_claimed(instance.value())) {
    OleUninitialize();
    return 0;
  }

  App app;
  app.instance = instance.value().get();
  const int status = run_app(app, options);
  app.drops.reset();
  app.tray.reset();
  app.window.reset();
  app.place.reset();
  instance.value().reset();  // last: the installer waits for this window to go
  OleUninitialize();
  return status;
}

}  // namespace tuckbox::win32
