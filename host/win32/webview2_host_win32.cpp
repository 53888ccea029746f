#include "host/win32/webview2_host_win32.h"

#include <shlwapi.h>

#include <WebView2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/assets/asset_table.h"
#include "host/shared/engine_failures.h"
#include "host/shared/page_script.h"
#include "host/win32/com_object_win32.h"
#include "host/win32/hresult_text_win32.h"
#include "services/platform/com_ref_win32.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

using platform::utf8_from_wide;
using platform::wide_from_utf8;

// mingw has no WRL: a handler object around a std::function, for the SDK's one-method
// callback interfaces.
template <typename Interface, typename... Args>
class Handler final : public ComObject<Interface> {
 public:
  Handler(const IID& iid, std::function<HRESULT(Args...)> body)
      : ComObject<Interface>(iid), body_(std::move(body)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return body_(args...); }

 private:
  std::function<HRESULT(Args...)> body_;
};

template <typename T>
using Ref = platform::ComRef<T>;

// A handler object made for one call: the runtime takes its own reference, this one ends with
// the call's full expression, so nothing is left once the runtime lets go (after Close).
template <typename T>
Ref<T> fresh(T* made) {
  Ref<T> owned;
  *owned.out() = made;
  return owned;
}

std::wstring take_text(LPWSTR text) {
  std::wstring copy = text ? text : L"";
  if (text) CoTaskMemFree(text);
  return copy;
}

bool from_document_origin(const std::wstring& uri) { return uri.starts_with(kDocumentOrigin); }

// The path of a request for the document origin, without query or fragment.
std::string asset_path(const std::wstring& uri) {
  std::wstring path = uri.substr(wcslen(kDocumentOrigin) - 1);
  path = path.substr(0, path.find_first_of(L"?#"));
  return utf8_from_wide(path);
}

// Everything one control needs; kept alive by the document host's callbacks.
struct WebView2State {
  DocumentEvents events;
  HWND window = nullptr;
  RECT bounds{};                // the latest the program asked for; the control may come after it
  bool shown = true;            // likewise the window's visibility
  bool update_waiting = false;  // a newer engine is installed: restart it while hidden
  Ref<ICoreWebView2Environment> environment;
  Ref<ICoreWebView2Controller> controller;
  Ref<ICoreWebView2> webview;
  WebViewRuntime runtime;
  std::wstring user_data_folder;
  EngineFailures failures;  // when the engine's processes ended, for giving up

  void fail(std::string_view what, HRESULT result) {
    if (events.failed) events.failed(hresult_text(what, result));
  }
};

Status give_focus(WebView2State& state) {
  if (!state.controller) return success();  // the control takes it when it comes
  const HRESULT moved = state.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  if (FAILED(moved)) return fail(hresult_text("Could not give the page the focus", moved));
  return success();
}

HRESULT serve_asset(WebView2State& state, ICoreWebView2WebResourceRequestedEventArgs* args) {
  Ref<ICoreWebView2WebResourceRequest> request;
  HRESULT result = args->get_Request(request.out());
  if (FAILED(result)) return result;
  LPWSTR raw_uri = nullptr;
  result = request->get_Uri(&raw_uri);
  if (FAILED(result)) return result;
  const std::wstring uri = take_text(raw_uri);
  if (!from_document_origin(uri)) return S_OK;  // not ours: the engine answers it

  const EmbeddedAsset* asset = find_asset(embedded_assets(), asset_path(uri));
  const auto bytes = asset ? decompress_asset(*asset) : std::nullopt;
  Ref<ICoreWebView2WebResourceResponse> response;
  if (!bytes) {
    result = state.environment->CreateWebResourceResponse(
        nullptr, 500, L"The embedded document is damaged", L"", response.out());
  } else {
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()),
                                        static_cast<UINT>(bytes->size()));
    if (!stream) return E_OUTOFMEMORY;
    const std::wstring headers = L"Content-Type: " + wide_from_utf8(content_type_for(asset->key));
    result = state.environment->CreateWebResourceResponse(stream, 200, L"OK", headers.c_str(),
                                                          response.out());
    stream->Release();
  }
  if (FAILED(result)) return result;
  return args->put_Response(response.get());
}

ScriptDialogKind script_dialog_kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
      return ScriptDialogKind::Alert;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
      return ScriptDialogKind::Prompt;
    default:  // confirm, and the question before leaving the page
      return ScriptDialogKind::Confirm;
  }
}

// The page waits until the deferral completes; the program shows the dialog later, from its
// queue, and the reply then accepts (confirm true, prompt text) or leaves it dismissed.
HRESULT open_script_dialog(const std::shared_ptr<WebView2State>& state,
                           ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
  HRESULT result = args->get_Kind(&kind);
  if (FAILED(result)) return result;
  ScriptDialogRequest request;
  request.kind = script_dialog_kind(kind);
  LPWSTR text = nullptr;
  result = args->get_Message(&text);
  request.message = utf8_from_wide(take_text(text));
  if (FAILED(result)) return result;
  text = nullptr;
  result = args->get_DefaultText(&text);
  request.default_text = utf8_from_wide(take_text(text));
  if (FAILED(result)) return result;
  Ref<ICoreWebView2Deferral> deferral;
  result = args->GetDeferral(deferral.out());
  if (FAILED(result)) return result;
  if (!state->events.script_dialog) return deferral->Complete();

  args->AddRef();
  Ref<ICoreWebView2ScriptDialogOpeningEventArgs> kept;
  *kept.out() = args;
  state->events.script_dialog(
      request,
      [kept, deferral, prompt = request.kind == ScriptDialogKind::Prompt](
          const ScriptDialogAnswer& answer) -> Status {
        HRESULT answered = S_OK;
        if (answer.accepted && prompt)
          answered = kept->put_ResultText(wide_from_utf8(answer.text).c_str());
        if (SUCCEEDED(answered) && answer.accepted) answered = kept->Accept();
        // Completed whatever happened before, or the page would wait for ever.
        const HRESULT completed = deferral->Complete();
        if (FAILED(answered))
          return fail(hresult_text("Could not answer the page's dialog", answered));
        if (FAILED(completed))
          return fail(hresult_text("Could not close the page's dialog", completed));
        return success();
      });
  return S_OK;
}

HRESULT start_environment(const std::shared_ptr<WebView2State>& state);

// Closes the control and makes the environment and the control again (the document comes back
// from the saved config).
void restart_engine(WebView2State& state, const std::shared_ptr<WebView2State>& shared) {
  if (state.update_waiting && state.events.engine_update) state.events.engine_update(false);
  state.update_waiting = false;
  if (state.controller) state.controller->Close();
  state.webview.reset();
  state.controller.reset();
  state.environment.reset();
  const HRESULT started = start_environment(shared);
  if (FAILED(started)) state.fail("Could not start the webview runtime again", started);
}

// A renderer that ended leaves the engine's error page: reload the document, which reads the
// dock back from the saved config. A browser process that ended closes the control for good:
// make the environment and the control again. Repeated failures end in a clear message.
HRESULT on_process_failed(const std::shared_ptr<WebView2State>& state,
                          ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  const HRESULT read = args->get_ProcessFailedKind(&kind);
  if (FAILED(read)) return read;
  const bool browser = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  if (!browser && kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) return S_OK;
  if (!state->failures.recover_after(GetTickCount64())) {
    if (state->events.failed) state->events.failed(kEngineGaveUpMessage);
    return S_OK;
  }
  if (state->events.recovering) state->events.recovering();
  if (!browser) {
    const HRESULT reloaded = state->webview->Reload();
    if (FAILED(reloaded)) state->fail("Could not reload the document", reloaded);
    return S_OK;
  }
  restart_engine(*state, state);
  return S_OK;
}

HRESULT attach_handlers(const std::shared_ptr<WebView2State>& state) {
  ICoreWebView2* webview = state->webview.get();
  EventRegistrationToken token{};

  Ref<ICoreWebView2Settings> settings;
  HRESULT result = webview->get_Settings(settings.out());
  if (SUCCEEDED(result)) result = settings->put_IsZoomControlEnabled(FALSE);
  if (SUCCEEDED(result)) result = settings->put_AreDevToolsEnabled(FALSE);
  if (SUCCEEDED(result)) result = settings->put_IsStatusBarEnabled(FALSE);
  // The program shows alert, confirm and prompt itself (ScriptDialogOpening below).
  if (SUCCEEDED(result)) result = settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  if (FAILED(result)) return result;
  // F5/Ctrl+R would reload the dock and lose its undo history, Ctrl+P print it, F3 open a find
  // bar; the document's own keys keep working. A pinch would zoom the dock with no way back.
  // Older runtimes lack these interfaces and then keep their defaults.
  Ref<ICoreWebView2Settings3> settings3;
  if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings3,
                                         reinterpret_cast<void**>(settings3.out())))) {
    result = settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    if (FAILED(result)) return result;
  }
  Ref<ICoreWebView2Settings5> settings5;
  if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings5,
                                         reinterpret_cast<void**>(settings5.out())))) {
    result = settings5->put_IsPinchZoomEnabled(FALSE);
    if (FAILED(result)) return result;
  }

  const std::wstring filter = std::wstring(kDocumentOrigin) + L"*";
  result =
      webview->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(result)) return result;
  result = webview->add_WebResourceRequested(
      fresh(new Handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                        ICoreWebView2WebResourceRequestedEventArgs*>(
                IID_ICoreWebView2WebResourceRequestedEventHandler,
                [state](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                  return serve_asset(*state, args);
                }))
          .get(),
      &token);
  if (FAILED(result)) return result;

  // Requests are only queued by the program here; it answers them later from its own message.
  result = webview->add_WebMessageReceived(
      fresh(new Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                        ICoreWebView2WebMessageReceivedEventArgs*>(
                IID_ICoreWebView2WebMessageReceivedEventHandler,
                [state](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                  LPWSTR source = nullptr;
                  HRESULT read = args->get_Source(&source);
                  const std::wstring source_uri = take_text(source);
                  if (FAILED(read)) return read;
                  LPWSTR json = nullptr;
                  read = args->get_WebMessageAsJson(&json);
                  const std::wstring json_text = take_text(json);
                  if (FAILED(read)) return read;
                  if (state->events.page_message)
                    state->events.page_message(utf8_from_wide(json_text), source_uri);
                  return S_OK;
                }))
          .get(),
      &token);
  if (FAILED(result)) return result;

  result = webview->add_ScriptDialogOpening(
      fresh(new Handler<ICoreWebView2ScriptDialogOpeningEventHandler, ICoreWebView2*,
                        ICoreWebView2ScriptDialogOpeningEventArgs*>(
                IID_ICoreWebView2ScriptDialogOpeningEventHandler,
                [state](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                  return open_script_dialog(state, args);
                }))
          .get(),
      &token);
  if (FAILED(result)) return result;

  // No second window: a request for one is handled by opening nothing.
  result = webview->add_NewWindowRequested(
      fresh(new Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                        ICoreWebView2NewWindowRequestedEventArgs*>(
                IID_ICoreWebView2NewWindowRequestedEventHandler,
                [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                  return args->put_Handled(TRUE);
                }))
          .get(),
      &token);
  if (FAILED(result)) return result;

  // The engine's menu ("Save as", "Reload", ...) only in text fields, for cut, copy and paste;
  // nothing elsewhere. Runtimes without ICoreWebView2_11 keep their menu.
  Ref<ICoreWebView2_11> webview11;
  if (SUCCEEDED(webview->QueryInterface(IID_ICoreWebView2_11,
                                        reinterpret_cast<void**>(webview11.out())))) {
    result = webview11->add_ContextMenuRequested(
        fresh(new Handler<ICoreWebView2ContextMenuRequestedEventHandler, ICoreWebView2*,
                          ICoreWebView2ContextMenuRequestedEventArgs*>(
                  IID_ICoreWebView2ContextMenuRequestedEventHandler,
                  [](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
                    Ref<ICoreWebView2ContextMenuTarget> target;
                    HRESULT read = args->get_ContextMenuTarget(target.out());
                    if (FAILED(read)) return read;
                    BOOL editable = FALSE;
                    read = target->get_IsEditable(&editable);
                    if (FAILED(read)) return read;
                    return editable ? S_OK : args->put_Handled(TRUE);
                  }))
            .get(),
        &token);
    if (FAILED(result)) return result;
  }

  result = webview->add_ProcessFailed(
      fresh(new Handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                        ICoreWebView2ProcessFailedEventArgs*>(
                IID_ICoreWebView2ProcessFailedEventHandler,
                [state](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                  return on_process_failed(state, args);
                }))
          .get(),
      &token);
  if (FAILED(result)) return result;

  result = webview->add_NavigationStarting(
      fresh(new Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                        ICoreWebView2NavigationStartingEventArgs*>(
                IID_ICoreWebView2NavigationStartingEventHandler,
                [state](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                  LPWSTR uri = nullptr;
                  const HRESULT read = args->get_Uri(&uri);
                  const std::wstring target = take_text(uri);
                  if (FAILED(read)) return read;
                  if (!from_document_origin(target)) return args->put_Cancel(TRUE);
                  // From here on the leaving page is owed nothing: an answer to it could only reach
                  // the next document, under an id that document uses for something else.
                  if (state->events.document_replaced) state->events.document_replaced();
                  return S_OK;
                }))
          .get(),
      &token);
  return result;
}

HRESULT on_controller(const std::shared_ptr<WebView2State>& state, HRESULT created,
                      ICoreWebView2Controller* controller) {
  if (FAILED(created)) return state->fail("Could not create the WebView2 control", created), S_OK;
  if (!controller) return state->fail("Could not create the WebView2 control", E_POINTER), S_OK;
  controller->AddRef();
  *state->controller.out() = controller;
  HRESULT result = controller->get_CoreWebView2(state->webview.out());
  if (FAILED(result)) return state->fail("Could not reach the WebView2 control", result), S_OK;
  result = controller->put_Bounds(state->bounds);
  if (FAILED(result)) return state->fail("Could not size the WebView2 control", result), S_OK;
  if (!state->shown) (void)controller->put_IsVisible(FALSE);
  result = attach_handlers(state);
  if (FAILED(result)) return state->fail("Could not set up the WebView2 control", result), S_OK;
  if (state->events.content_created) state->events.content_created();
  // The window took the focus before the control existed: hand it on now (a page without the
  // focus still works, so a failure is no reason to stop).
  if (GetFocus() == state->window) (void)give_focus(*state);

  // The interface must exist before the page's own script runs: navigate once it is in place.
  const std::wstring script = wide_from_utf8(shell_interface_script(ShellPlatform::Windows));
  result = state->webview->AddScriptToExecuteOnDocumentCreated(
      script.c_str(),
      fresh(new Handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                        LPCWSTR>(
                IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                [state](HRESULT added, LPCWSTR) {
                  if (FAILED(added))
                    return state->fail("Could not add the shell script to the page", added), S_OK;
                  const HRESULT navigated = state->webview->Navigate(kDocumentUri);
                  if (FAILED(navigated)) state->fail("Could not open the document", navigated);
                  return S_OK;
                }))
          .get());
  if (FAILED(result)) state->fail("Could not add the shell script to the page", result);
  return S_OK;
}

HRESULT on_environment(const std::shared_ptr<WebView2State>& state, HRESULT created,
                       ICoreWebView2Environment* environment) {
  if (created == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
    if (state->events.failed) state->events.failed(kNoRuntimeMessage);
    return S_OK;
  }
  if (FAILED(created)) return state->fail("Could not start the webview runtime", created), S_OK;
  if (!environment) return state->fail("Could not start the webview runtime", E_POINTER), S_OK;
  environment->AddRef();
  *state->environment.out() = environment;
  // A newer engine (with its security fixes) takes over only when this one is restarted: at
  // once while the dock is hidden, else the next time it is hidden.
  EventRegistrationToken token{};
  (void)environment->add_NewBrowserVersionAvailable(
      fresh(new Handler<ICoreWebView2NewBrowserVersionAvailableEventHandler,
                        ICoreWebView2Environment*, IUnknown*>(
                IID_ICoreWebView2NewBrowserVersionAvailableEventHandler,
                [weak = std::weak_ptr<WebView2State>(state)](ICoreWebView2Environment*, IUnknown*) {
                  const auto alive = weak.lock();
                  if (!alive) return S_OK;
                  alive->update_waiting = true;
                  if (!alive->shown) restart_engine(*alive, alive);
                  else if (alive->events.engine_update) alive->events.engine_update(true);
                  return S_OK;
                }))
          .get(),
      &token);
  const HRESULT result = environment->CreateCoreWebView2Controller(
      state->window, fresh(new Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                       HRESULT, ICoreWebView2Controller*>(
                               IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                               [state](HRESULT done, ICoreWebView2Controller* controller) {
                                 return on_controller(state, done, controller);
                               }))
                         .get());
  if (FAILED(result)) state->fail("Could not create the WebView2 control", result);
  return S_OK;
}

HRESULT start_environment(const std::shared_ptr<WebView2State>& state) {
  auto* handler = new Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                              ICoreWebView2Environment*>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [state](HRESULT created, ICoreWebView2Environment* environment) {
        return on_environment(state, created, environment);
      });
  const HRESULT started =
      start_webview_environment(state->runtime, state->user_data_folder, handler);
  handler->Release();
  return started;
}

}  // namespace

Result<DocumentHost> create_webview2_host(const WebViewRuntime& runtime,
                                          const DocumentHostRequest& request) {
  auto state = std::make_shared<WebView2State>();
  state->events = request.events;
  state->window = request.window;
  state->runtime = runtime;
  state->user_data_folder = request.user_data_folder;

  const HRESULT started = start_environment(state);
  if (FAILED(started)) {
    if (started == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return fail(kNoRuntimeMessage);
    return fail(hresult_text("Could not start the webview runtime", started));
  }

  DocumentHost host;
  host.resize = [state](const RECT& bounds) {
    state->bounds = bounds;
    if (state->controller)
      state->controller->put_Bounds(bounds);  // a failed resize keeps the old size
  };
  host.moved = [state]() -> Status {
    if (!state->controller) return success();  // nothing shown yet that could follow
    const HRESULT told = state->controller->NotifyParentWindowPositionChanged();
    if (FAILED(told)) return fail(hresult_text("Could not tell the web view it moved", told));
    return success();
  };
  host.focused = [state] { return give_focus(*state); };
  // A hidden or minimised dock lets the engine throttle its page; a failure only costs that.
  host.shown = [state](bool shown) {
    if (state->shown == shown) return;
    state->shown = shown;
    if (state->controller) (void)state->controller->put_IsVisible(shown ? TRUE : FALSE);
    if (!shown && state->update_waiting) restart_engine(*state, state);
  };
  host.restart_engine = [state] { restart_engine(*state, state); };
  host.post_message = [state](const std::string& json) -> Status {
    if (!state->webview) return fail("the document is not loaded yet");
    const HRESULT posted = state->webview->PostWebMessageAsJson(wide_from_utf8(json).c_str());
    if (FAILED(posted)) return fail(hresult_text("Could not answer the page", posted));
    return success();
  };
  host.run_script = [state](const std::string& script) -> Status {
    if (!state->webview) return fail("the document is not loaded yet");
    const HRESULT ran = state->webview->ExecuteScript(wide_from_utf8(script).c_str(), nullptr);
    if (FAILED(ran)) return fail(hresult_text("Could not run a script in the page", ran));
    return success();
  };
  host.close = [state] {
    if (state->controller) state->controller->Close();
    state->webview.reset();
    state->controller.reset();
    state->environment.reset();
  };
  return host;
}

}  // namespace tuckbox::win32
