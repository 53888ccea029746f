#pragma once
#include "services/facilities.h"
#include "services/base/result.h"

namespace tuckbox {

void hide_window(const AppHandle& app);  // never fails
Status set_always_on_top(const WindowFacility& window, bool enabled);
Status start_window_drag(const WindowFacility& window);

}  // namespace tuckbox
