/*
 * Connects the page's script messages to the program's commands. attach_script_bridge fills in the
 * shell's command context and backend hooks, registers a message channel that can reply, and
 * injects the shell interface script at document start. Each message is checked against the
 * embedded document's origin and parsed. It is then queued on shell.requests with its reply held,
 * and answered later by running the command and turning its answer into a JavaScript value or an
 * error message.
 */
#include "host/gtk/script_bridge.h"

#include <memory>
#include <string>

#include "host/gtk/asset_scheme.h"
#include "host/gtk/file_dialogs.h"
#include "host/gtk/folder_watch.h"
#include "host/gtk/page_events.h"
#include "host/gtk/window_operations.h"
#include "host/shared/page_requests.h"
#include "host/shared/page_script.h"
#include "host/shared/shell_events.h"

namespace tuckbox::gtk {
namespace {

void send_answer(JSCContext* context, WebKitScriptMessageReply* reply,
                 const CommandAnswer& answer) {
  if (answer.ok) {
    // error_handler_t::replace puts U+FFFD in place of invalid UTF-8 instead of throwing, so a
    // string holding raw bytes cannot abort the answer.
    const std::string json =
        answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A null result means the JSON could not be made into a value in the page's context; the page
    // then gets an error instead of no reply.
    if (JSCValue* value = jsc_value_new_from_json(context, json.c_str())) {
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      return;
    }
    webkit_script_message_reply_return_error_message(reply,
                                                     "the answer could not be handed to the page");
    return;
  }
  const std::string message = failure_text(answer);
  webkit_script_message_reply_return_error_message(reply, message.c_str());
}

// Only the embedded document may use the host; a page from anywhere else (should the view ever
// be navigated away) gets no answer but a refusal.
bool showing_embedded_document(const Shell& shell) {
  const gchar* uri = shell.view ? webkit_web_view_get_uri(shell.view) : nullptr;
  return uri && g_str_has_prefix(uri, kDocumentOrigin);
}

gboolean on_page_message(WebKitUserContentManager*, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (!showing_embedded_document(shell)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "this page may not use the Tuckbox host");
    return TRUE;
  }
  gchar* json_text = jsc_value_to_json(message, 0);
  // With exceptions turned off, parse returns a discarded value for bad or empty text instead of
  // throwing.
  const auto parsed =
      read_page_message(nlohmann::json::parse(json_text ? json_text : "", nullptr, false));
  g_free(json_text);
  if (!parsed) {
    webkit_script_message_reply_return_error_message(reply, "malformed request");
    return TRUE;
  }
  // Answered in turn (a dialog's nested loop may bring more requests meanwhile); the reply and
  // its context are held until then.
  auto* held_reply = webkit_script_message_reply_ref(reply);
  auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  // page records the page number at arrival, so the recovery event goes out only if that same page
  // is still loaded when the request is answered.
  shell.requests.push([&shell, request = *parsed, held_reply, context, page = shell.page_number] {
    if (shell.recovery_untold && page == shell.page_number) {
      shell.recovery_untold = false;
      emit_event(shell, shell_events::kEngineRecovered, nullptr);
    }
    send_answer(context, held_reply,
                answer_page_request(request.command, request.args, shell.commands, shell.backend));
    webkit_script_message_reply_unref(held_reply);
    g_object_unref(context);
  });
  // The request is pushed before answer_waiting is called, so it passes through the same queue as
  // any request still waiting.
  shell.requests.answer_waiting();
  return TRUE;
}

}  // namespace

void attach_script_bridge(Shell& shell, WebKitUserContentManager* content_manager) {
  // The hooks below keep this pointer; they are stored in the shell itself, so they live no longer
  // than it does.
  Shell* target = &shell;
  auto start_watch = [](const std::filesystem::path& folder, ChangeBurst burst,
                        std::function<void()> changed) -> Result<std::shared_ptr<void>> {
    // TRY returns early with the failure. A started watch is kept as shared_ptr<void>, whose
    // deleter still runs ~FolderWatch.
    return std::shared_ptr<void>(TRY(FolderWatch::start(folder, burst, std::move(changed))));
  };
  shell.desktop_watch.emplace(
      start_watch, [target] { emit_event(*target, shell_events::kDesktopChanged, nullptr); });
  shell.commands = CommandContext{window_facility(shell), DialogFacility{show_file_dialog},
                                  shell.desktop_watch->facility()};
  shell.backend.window = window_hooks(shell);
  shell.backend.emit_event = [target](const std::string& event, const nlohmann::json& payload) {
    emit_event(*target, event, payload);
  };
  // The signal name carries the channel as its detail, so only messages on kMessageChannel reach
  // on_page_message.
  const std::string signal = std::string("script-message-with-reply-received::") + kMessageChannel;
  g_signal_connect(content_manager, signal.c_str(), G_CALLBACK(on_page_message), &shell);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager,
                                                                         kMessageChannel, nullptr);
  const std::string source = shell_interface_script(ShellPlatform::Linux);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager, script);
  webkit_user_script_unref(script);
}

}  // namespace tuckbox::gtk
