#include "services/global_shortcut.h"

#include "services/global_shortcut_text.h"

namespace tuckbox {

namespace {

Status register_shortcut(const WindowFacility& window, std::string_view text) {
  if (!window.set_global_shortcut) return fail("global shortcuts need the program's window");
  if (text.empty()) return window.set_global_shortcut(std::nullopt);
  return window.set_global_shortcut(TRY(parse_global_shortcut(text)));
}

}  // namespace

Status set_global_shortcut(const WindowFacility& window, std::string_view shortcut) {
  Status done = register_shortcut(window, shortcut);
  if (!done) return done.failure_with_prefix("Could not set the global shortcut: ");
  return done;
}

}  // namespace tuckbox
