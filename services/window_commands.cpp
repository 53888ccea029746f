// The window commands: thin layers over the shell's window facility.

#include "services/window_commands.h"

#include <string>

namespace tuckbox {

namespace {

constexpr const char* kNoWindow = "no window is available";

Status answer(const char* prefix, const std::optional<std::string>& error) {
  if (!error) return success();
  return fail(prefix + *error);
}

}  // namespace

void hide_window(const AppHandle& app) {
  if (app.hide_main_window) app.hide_main_window();
}

Status set_always_on_top(const WindowFacility& window, bool enabled) {
  constexpr const char* prefix = "Could not change always-on-top: ";
  if (!window.set_always_on_top) return answer(prefix, kNoWindow);
  return answer(prefix, window.set_always_on_top(enabled));
}

Status start_window_drag(const WindowFacility& window) {
  constexpr const char* prefix = "Could not start window drag: ";
  if (!window.start_drag) return answer(prefix, kNoWindow);
  return answer(prefix, window.start_drag());
}

}  // namespace tuckbox
