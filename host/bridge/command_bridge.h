#pragma once
// The one command table shared by every shell backend and the command-line tool: a command
// name, a JSON object of arguments and the context in; a JSON value or one message out.

#include <string_view>

#include <nlohmann/json.hpp>

#include "services/facilities.h"

namespace tuckbox {

struct CommandAnswer {
  bool ok = false;
  nlohmann::json value;  // on failure, the message as a JSON string
};

CommandAnswer run_command(std::string_view name, const nlohmann::json& args,
                          const CommandContext& context);

// True when the name is one of the host's own commands (exact, case-sensitive).
bool is_host_command(std::string_view name);

}  // namespace tuckbox
