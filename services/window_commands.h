/*
 * Window commands that take the facility; hiding reports nothing, and the other two return a
 * Status.
 */
#pragma once
#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox {

void hide_window(const WindowFacility& window);  // never fails
Status set_always_on_top(const WindowFacility& window, bool enabled);
Status start_window_drag(const WindowFacility& window);

}  // namespace tuckbox
