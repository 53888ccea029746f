#pragma once
// The one command table shared by every shell backend and the command-line tool: a command
// name, a JSON object of arguments and the context in; a JSON value or one message out.

#include <string_view>

#include <nlohmann/json.hpp>

#include "services/facilities.h"

namespace tuckbox {

struct CommandAnswer {
  bool ok = false;
  // The answer, or on failure the message as a JSON string. Ordered, so that the keys of a
  // record keep the order in which the record lists them (StorageEntry: group, name, path,
  // kind). Serialise with dump(-1, ' ', false, error_handler_t::replace) or dump().
  nlohmann::ordered_json value;
};

// Runs one request. A name that is not a host command fails with "Command NAME not found";
// a missing or mistyped argument fails with the "invalid args" text and runs nothing.
CommandAnswer run_command(std::string_view name, const nlohmann::json& args,
                          const CommandContext& context);

// True when the name is one of the host's own commands (exact, case-sensitive).
bool is_host_command(std::string_view name);

}  // namespace tuckbox
