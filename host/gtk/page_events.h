#pragma once
// Native → page: named host events. Emitting only queues
// a script for the page; nothing waits for it, and a page without listeners drops it.

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

void emit_event(Shell& shell, std::string_view event, const nlohmann::json& payload);

}  // namespace tuckbox::gtk
