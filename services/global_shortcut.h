#pragma once
#include <string_view>

#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox {

// Makes `shortcut` ("Ctrl+Alt+T") show or hide the main window from anywhere, in place of the
// one registered before; an empty text removes it.
Status set_global_shortcut(const WindowFacility& window, std::string_view shortcut);

}  // namespace tuckbox
