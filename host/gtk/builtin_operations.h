#pragma once
// The shell's own operations that the permission set grants to the page.

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "host/gtk/shell.h"

namespace tuckbox::gtk {

// Runs one granted built-in operation; the caller has checked the permission set.
CommandAnswer run_builtin_operation(Shell& shell, std::string_view name, const nlohmann::json& args);

}  // namespace tuckbox::gtk
