/*
 * Answers requests from the page and formats the replies. answer_page_request sends the host's own
 * commands to run_command. Any other name is looked up in the permission set. A granted name is
 * split at its '|' into an area and an operation, which are handed to the window, event or app
 * handler. read_page_message checks a posted JSON message before it becomes a PageMessage, and
 * reply_message wraps a CommandAnswer for the Windows transport, turning a failure into plain text
 * through failure_text.
 */
#include "host/shared/page_requests.h"

#include "host/shared/app_description.h"
#include "host/shared/page_script.h"
#include "host/shared/permissions.h"

namespace tuckbox {
namespace {

// A success carries its JSON value; a refusal carries only the message string as its value.
CommandAnswer answer(nlohmann::ordered_json value) { return CommandAnswer{true, std::move(value)}; }
CommandAnswer refuse(std::string message) { return CommandAnswer{false, std::move(message)}; }

CommandAnswer run_event_operation(const ShellBackend& backend, std::string_view operation,
                                  const nlohmann::json& args) {
  // Listeners live in the page; the shell only vouches that listening is granted.
  if (operation == "listen") {
    const auto handler = args.find("handler");
    if (handler == args.end() || !handler->is_number_integer()) {
      return refuse("invalid args `handler` for command `listen`: expected a listener id");
    }
    // The listener id the page chose is sent back unchanged, because the page keeps its own
    // listeners.
    return answer(handler->get<long long>());
  }
  // Answers null without looking at the args.
  if (operation == "unlisten") return answer(nullptr);
  if (operation == "emit" || operation == "emit_to") {
    const auto* event =
        args.contains("event") ? args.at("event").get_ptr<const std::string*>() : nullptr;
    if (!event) {
      return refuse("invalid args `event` for command `" + std::string(operation) +
                    "`: expected a string");
    }
    // When the backend has no emit_event the event is dropped, but the answer is still a null
    // success.
    if (backend.emit_event)
      backend.emit_event(*event, args.value("payload", nlohmann::json(nullptr)));
    return answer(nullptr);
  }
  return refuse(not_found_message("plugin:event|" + std::string(operation)));
}

CommandAnswer run_app_operation(std::string_view operation) {
  const auto& identity = app_identity();
  if (operation == "version") return answer(identity.version);
  if (operation == "name") return answer(identity.product_name);
  if (operation == "identifier") return answer(identity.identifier);
  return refuse(not_found_message("plugin:app|" + std::string(operation)));
}

CommandAnswer run_builtin_operation(const ShellBackend& backend, std::string_view name,
                                    const nlohmann::json& args) {
  // "plugin:window|show" gives area "plugin:window" and operation "show"; a name with no '|' is
  // all area with an empty operation.
  const auto bar = name.find('|');
  const auto area = name.substr(0, bar);
  const auto operation = bar == std::string_view::npos ? std::string_view{} : name.substr(bar + 1);
  const nlohmann::json no_args = nlohmann::json::object();
  // Any args that are not an object (an array, null or a number) are replaced by an empty object,
  // so the handlers can always call find on them.
  const auto& arguments = args.is_object() ? args : no_args;
  if (area == "plugin:window") return run_window_operation(backend.window, operation, arguments);
  if (area == "plugin:event") return run_event_operation(backend, operation, arguments);
  if (area == "plugin:app") return run_app_operation(operation);
  return refuse(not_found_message(name));
}

}  // namespace

CommandAnswer answer_page_request(std::string_view name, const nlohmann::json& args,
                                  const CommandContext& context, const ShellBackend& backend) {
  // Host commands are checked before the permission set, so builtin_access never sees their names.
  if (is_host_command(name)) return run_command(name, args, context);
  switch (builtin_access(name)) {
    case BuiltinAccess::Granted:
      return run_builtin_operation(backend, name, args);
    case BuiltinAccess::Refused:
      return refuse(not_allowed_message(name));
    case BuiltinAccess::Unknown:
      // A name outside the built-in list falls through to the same "not found" text as any other
      // unknown name.
      break;
  }
  return refuse(not_found_message(name));
}

std::optional<PageMessage> read_page_message(const nlohmann::json& message) {
  if (!message.is_object()) return std::nullopt;
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string()) return std::nullopt;
  PageMessage request;
  request.command = command->get<std::string>();
  if (const auto id = message.find("id"); id != message.end()) {
    // An "id" that is present but not an integer rejects the whole message; the id is not just
    // dropped.
    if (!id->is_number_integer()) return std::nullopt;
    request.id = id->get<long long>();
  }
  // "args" is taken as it is, of any JSON type; when it is absent the default empty object stays.
  if (const auto args = message.find("args"); args != message.end()) request.args = *args;
  return request;
}

std::string failure_text(const CommandAnswer& answer) {
  // Replacing invalid UTF-8 lets dump produce text instead of throwing.
  return answer.value.is_string()
             ? answer.value.get<std::string>()
             : answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string reply_message(long long id, const CommandAnswer& answer) {
  nlohmann::ordered_json reply;
  reply[kReplyKey] = id;
  reply["ok"] = answer.ok;
  // On failure the reply's value is always a string, which the page's script rejects with as it
  // is.
  reply["value"] = answer.ok ? answer.value : nlohmann::ordered_json(failure_text(answer));
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tuckbox
