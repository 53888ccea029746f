/*
 * Delivers a host event to the page by building a call of the page's __emit function and
 * evaluating it in the web view, without waiting for any result.
 */
#include "host/gtk/page_events.h"

#include "host/shared/page_script.h"

namespace tuckbox::gtk {
namespace {

void run_in_page(Shell& shell, const std::string& script) {
  if (!shell.view) return;
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace

void emit_event(Shell& shell, std::string_view event, const nlohmann::json& payload) {
  run_in_page(shell, call_shell_function("__emit", std::string(event), payload));
}

}  // namespace tuckbox::gtk
