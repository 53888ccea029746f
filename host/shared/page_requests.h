#pragma once
// The routing of a request from the page, the same for every shell backend: one of the host's
// commands goes to the command table; a built-in operation ("plugin:<area>|<operation>") is
// checked against the permission set and then run; any other name is not found.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "host/shared/window_operations.h"

namespace tuckbox {

// What only the backend can do for the built-in operations.
struct ShellBackend {
  WindowHooks window;  // for a granted "plugin:window|<operation>"
  // Hands a named event to the page's listeners.
  std::function<void(const std::string& event, const nlohmann::json& payload)> emit_event;
};

CommandAnswer answer_page_request(std::string_view name, const nlohmann::json& args,
                                  const CommandContext& context, const ShellBackend& backend);

// A request as the page's script interface posts it: { id?, command, args? }.
struct PageMessage {
  std::optional<long long> id;  // set by the Windows transport, which answers by id
  std::string command;
  nlohmann::json args = nlohmann::json::object();
};

// Nothing when the message is not an object with a string "command" (and an integer id, if any).
std::optional<PageMessage> read_page_message(const nlohmann::json& message);

// The failure's message text; a non-string value is given as its JSON text.
std::string failure_text(const CommandAnswer& answer);

// The Windows transport's reply, as JSON text: { "tuckboxReply": id, "ok": ..., "value": ... }.
std::string reply_message(long long id, const CommandAnswer& answer);

}  // namespace tuckbox
