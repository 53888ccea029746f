/*
 * Answers the page's built-in window operations from a table of names. run_window_operation first
 * checks that the window exists. It then finds the operation in kOperations by exact name. Each
 * entry adapts one WindowHooks member into a CommandAnswer: a Status becomes null or its error
 * text, a void action becomes null, and getters become JSON values, with sizes and points as small
 * objects.
 */
#include "host/shared/window_operations.h"

#include <utility>

#include "host/shared/permissions.h"

namespace tuckbox {
namespace {

CommandAnswer answer(nlohmann::ordered_json value) { return CommandAnswer{true, std::move(value)}; }
CommandAnswer refuse(std::string message) { return CommandAnswer{false, std::move(message)}; }
// A Status that tests false is refused with its error text as the message.
CommandAnswer answer(const Status& status) {
  return status ? answer(nullptr) : refuse(status.error());
}
// The action is called without checking that it is set, so it relies on the WindowHooks rule that
// a backend sets every member.
CommandAnswer done(const std::function<void()>& action) {
  action();
  return answer(nullptr);
}
// Gives, for example, {"width":800,"height":600}; ordered_json keeps width before height.
nlohmann::ordered_json size_of(const WindowSize& size) {
  return {{"width", size.width}, {"height", size.height}};
}
nlohmann::ordered_json point_of(const WindowPoint& point) {
  return {{"x", point.x}, {"y", point.y}};
}

using Operation = CommandAnswer (*)(const WindowHooks&, const nlohmann::json& args);

CommandAnswer set_always_on_top(const WindowHooks& window, const nlohmann::json& args) {
  const auto value = args.find("value");
  // Only a JSON boolean is accepted; 1 or "true" is refused.
  if (value == args.end() || !value->is_boolean()) {
    return refuse("invalid args `value` for command `set_always_on_top`: expected a boolean");
  }
  return answer(window.set_always_on_top(value->get<bool>()));
}

// The lambdas capture nothing, so they convert to the Operation function pointer and the table can
// be constexpr. Only set_always_on_top reads its args.
constexpr std::pair<std::string_view, Operation> kOperations[] = {
    {"start_dragging",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.start_dragging()); }},
    {"set_always_on_top", set_always_on_top},
    {"show", [](const WindowHooks& w, const nlohmann::json&) { return done(w.show); }},
    {"hide", [](const WindowHooks& w, const nlohmann::json&) { return done(w.hide); }},
    {"unminimize", [](const WindowHooks& w, const nlohmann::json&) { return done(w.unminimize); }},
    {"internal_toggle_maximize",
     [](const WindowHooks& w, const nlohmann::json&) { return done(w.toggle_maximize); }},
    {"title", [](const WindowHooks& w, const nlohmann::json&) { return answer(w.title()); }},
    {"scale_factor",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.scale_factor()); }},
    {"inner_size",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(size_of(w.inner_size())); }},
    {"outer_size",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(size_of(w.outer_size())); }},
    {"inner_position",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(point_of(w.position())); }},
    {"outer_position",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(point_of(w.position())); }},
    {"is_visible",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.is_visible()); }},
    {"is_minimized",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.is_minimized()); }},
    {"is_maximized",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.is_maximized()); }},
    {"is_focused",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.is_focused()); }},
    {"is_decorated",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.is_decorated()); }},
    {"is_resizable",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.is_resizable()); }},
    {"is_always_on_top",
     [](const WindowHooks& w, const nlohmann::json&) { return answer(w.is_always_on_top()); }},
};

}  // namespace

CommandAnswer run_window_operation(const WindowHooks& window, std::string_view operation,
                                   const nlohmann::json& args) {
  // The window is checked before the name is looked up, so even an unknown operation gets "window
  // not found" while there is no window.
  if (!window.exists || !window.exists()) return refuse("window not found");
  for (const auto& [name, run] : kOperations) {
    if (name == operation) return run(window, args);
  }
  // An unknown "close" gives "Command plugin:window|close not found".
  return refuse(not_found_message("plugin:window|" + std::string(operation)));
}

}  // namespace tuckbox
