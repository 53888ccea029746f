#pragma once
// The page's granted "plugin:window|<operation>" calls on the main window.

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "host/win32/main_window_win32.h"

namespace tuckbox::win32 {

CommandAnswer run_window_operation(const MainWindow& window, std::string_view operation,
                                   const nlohmann::json& args);

}  // namespace tuckbox::win32
