#pragma once
// Native → page: named host events and the window's drag-and-drop stream. Emitting only queues
// a script for the page; nothing waits for it, and a page without listeners drops it.

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

void emit_event(Shell& shell, std::string_view event, const nlohmann::json& payload);
void emit_drag_drop(Shell& shell, const nlohmann::json& drag_drop_event);

}  // namespace tuckbox::gtk
