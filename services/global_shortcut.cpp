#include "services/global_shortcut.h"

namespace tuckbox {

Status set_global_shortcut(const WindowFacility& window, std::string_view shortcut) {
  Status done = window.set_global_shortcut ? window.set_global_shortcut(shortcut)
                                           : fail("global shortcuts need the program's window");
  if (!done) return done.failure_with_prefix("Could not set the global shortcut: ");
  return done;
}

}  // namespace tuckbox
