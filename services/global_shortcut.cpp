#include "services/global_shortcut.h"

namespace tuckbox {

// The refusal is the backend's own reason ("Ctrl+Alt+T is taken by another program"): the
// document's line around it says what failed ("Global shortcut … is not active: …").
Status set_global_shortcut(const WindowFacility& window, std::string_view shortcut) {
  if (!window.set_global_shortcut) return fail("global shortcuts need the program's window");
  return window.set_global_shortcut(shortcut);
}

}  // namespace tuckbox
