#pragma once
// Dragging an item out of the window to another program (a file manager, a mail composer, an
// upload field). Only the dock's own items may go, and only as a copy or a link: the shell's
// drag never offers a move, so nothing leaves storage by accident.

#include <string_view>

#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox {

// The item of the saved dock whose target is exactly `target`, as a drag hands it over: a web
// address ("http://", "https://") as the address, anything else as a path that must exist.
Result<DragOutItem> drag_out_item(std::string_view config_json, std::string_view target);

// Reads the saved dock, finds the item and asks the window to start the drag.
Status start_drag_out(std::string_view target, const WindowFacility& window);

}  // namespace tuckbox
