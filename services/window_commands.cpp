// The window commands: one request to the window facility each; the messages are formed here.

#include "services/window_commands.h"

#include <string_view>

namespace tuckbox {
namespace {

Status no_window() { return fail("no window is available"); }

}  // namespace

void hide_window(const WindowFacility& window) {
  if (window.hide_main_window) window.hide_main_window();
}

Status set_always_on_top(const WindowFacility& window, bool enabled) {
  return with_prefix("Could not change always-on-top: ",
                     window.set_always_on_top ? window.set_always_on_top(enabled) : no_window());
}

Status start_window_drag(const WindowFacility& window) {
  return with_prefix("Could not start window drag: ",
                     window.start_drag ? window.start_drag() : no_window());
}

}  // namespace tuckbox
