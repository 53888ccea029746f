#include "services/global_shortcut.h"

#include "services/global_shortcut_text.h"

namespace tuckbox {

// The refusal is the parser's or the backend's own reason ("Ctrl+Alt+T is taken by another
// program"): the document's line around it says what failed ("Global shortcut … is not active: …").
Status set_global_shortcut(const WindowFacility& window, std::string_view shortcut) {
  if (!window.set_global_shortcut) return fail("global shortcuts need the program's window");
  if (shortcut.empty()) return window.set_global_shortcut(std::nullopt);
  return window.set_global_shortcut(TRY(parse_global_shortcut(shortcut)));
}

}  // namespace tuckbox
