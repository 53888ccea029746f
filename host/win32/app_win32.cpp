#include "host/win32/app_win32.h"

#include <objbase.h>

#include <optional>

#include "host/shared/app_description.h"
#include "host/shared/page_script.h"
#include "host/win32/fatal_message_win32.h"
#include "host/win32/runtime_lookup_win32.h"
#include "host/win32/window_win32.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

constexpr UINT kAnswerRequests = WM_APP + 1;
constexpr UINT kDocumentFailed = WM_APP + 2;

// A request waiting for its turn; one that is refused unread waits as well, so that every
// answer leaves in the order the requests came.
struct QueuedRequest {
  bool has_id = false;  // the page waits for an answer under this id
  long long id = 0;
  PageMessage message;
  std::optional<std::string> refusal;
};

struct App {
  MainWindow window;
  DocumentHost document;
  CommandContext context;  // made once, lent to every command
  ShellBackend backend;
  std::deque<QueuedRequest> requests;
  bool answering = false;
  std::optional<std::string> document_failure;
};

void send_to_page(App& app, const std::string& json) {
  // A page that is gone or not loaded cannot be answered; nothing else would be done with the text.
  if (app.document.post_message) (void)app.document.post_message(json);
}

void answer_waiting_requests(App& app) {
  if (app.answering) return;  // a dialog's loop is dispatching our message: the outer loop goes on
  app.answering = true;
  while (!app.requests.empty()) {
    QueuedRequest request = std::move(app.requests.front());
    app.requests.pop_front();
    const CommandAnswer answer =
        request.refusal ? CommandAnswer{false, *request.refusal}
                        : answer_page_request(request.message.command, request.message.args, app.context, app.backend);
    if (request.has_id) send_to_page(app, reply_message(request.id, answer));
  }
  app.answering = false;
}

void on_page_message(App& app, const std::string& json, const std::wstring& source) {
  const auto message = nlohmann::json::parse(json, nullptr, false);
  QueuedRequest request;
  if (message.is_object() && message.contains("id") && message["id"].is_number_integer()) {
    request.has_id = true;
    request.id = message["id"].get<long long>();
  }
  auto read = read_page_message(message);
  if (!source.starts_with(kDocumentOrigin)) {
    request.refusal = "this page may not use the Tuckbox host";
  } else if (!read) {
    request.refusal = "malformed request";
  } else {
    request.message = std::move(*read);
  }
  if (!request.has_id && request.refusal) return;  // nobody to tell
  app.requests.push_back(std::move(request));
  PostMessageW(app.window.handle(), kAnswerRequests, 0, 0);
}

void emit_to_page(App& app, const std::string& event, const nlohmann::json& payload) {
  if (app.document.run_script) (void)app.document.run_script(call_shell_function("__emit", event, payload));
}

CommandContext make_context(App& app) {
  CommandContext context;
  context.window.hide_main_window = [&app] { app.window.hide(); };
  context.window.set_always_on_top = [&app](bool enabled) -> Status {
    if (auto refused = app.window.set_always_on_top(enabled)) return fail(*refused);
    return success();
  };
  context.window.start_drag = [&app]() -> Status {
    if (auto refused = app.window.start_drag()) return fail(*refused);
    return success();
  };
  return context;
}

ShellBackend make_backend(App& app) {
  ShellBackend backend;
  backend.window_operation = [&app](std::string_view operation, const nlohmann::json& args) {
    return app.window.run_operation(operation, args);
  };
  backend.emit_event = [&app](const std::string& event, const nlohmann::json& payload) {
    emit_to_page(app, event, payload);
  };
  return backend;
}

LRESULT on_app_message(App& app, UINT message) {
  if (message == kAnswerRequests) answer_waiting_requests(app);
  if (message == kDocumentFailed) PostQuitMessage(1);
  return 0;
}

int fatal(const std::string& message) {
  report_fatal("Failed to setup app: " + message);
  return 1;
}

}  // namespace

void exit_app() { PostQuitMessage(0); }

int run_app(const AppOptions& options) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com)) {
    report_fatal("error while running Tuckbox: could not start COM on the main thread");
    return 1;
  }
  // The manifest asks for per-monitor awareness; this is for a start without it, and a system
  // that refuses the newer context (Wine does) keeps the one it has.
  if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  }

  App app;
  app.context = make_context(app);
  app.backend = make_backend(app);

  auto make_document = options.document_host();
  if (!make_document) return fatal(make_document.error());
  auto data_folder = user_data_folder();
  if (!data_folder) return fatal(data_folder.error());

  MainWindowEvents window_events;
  window_events.resized = [&app](const RECT& bounds) {
    if (app.document.resize) app.document.resize(bounds);
  };
  window_events.app_message = [&app](UINT message) { return on_app_message(app, message); };
  if (auto created = app.window.create(main_window_record(), window_events); !created) return fatal(created.error());

  DocumentHostRequest request;
  request.window = app.window.handle();
  request.user_data_folder = data_folder.value();
  request.events.page_message = [&app](const std::string& json, const std::wstring& source) {
    on_page_message(app, json, source);
  };
  request.events.failed = [&app](const std::string& message) {
    if (app.document_failure) return;
    app.document_failure = message;
    PostMessageW(app.window.handle(), kDocumentFailed, 0, 0);
  };
  auto document = make_document.value()(request);
  if (!document) return fatal(document.error());
  app.document = std::move(document).value();
  RECT bounds{};
  GetClientRect(app.window.handle(), &bounds);
  if (app.document.resize) app.document.resize(bounds);

  if (options.after_start) options.after_start(app.window.handle());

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
  if (app.document_failure) {
    app.window.hide();
    status = fatal(*app.document_failure);
  }
  if (app.document.close) app.document.close();
  app.window.destroy();
  CoUninitialize();
  return status;
}

}  // namespace tuckbox::win32
