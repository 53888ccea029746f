#pragma once
// The window's built-in operations ("plugin:window|<operation>") on the GTK window.

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "host/gtk/shell.h"

namespace tuckbox::gtk {

// Runs one granted window operation; the caller has checked the permission set.
CommandAnswer run_window_operation(Shell& shell, std::string_view operation,
                                   const nlohmann::json& args);

}  // namespace tuckbox::gtk
