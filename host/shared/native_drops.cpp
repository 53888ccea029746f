/*
 * Maps each toolkit drop notification onto one page event through the emit callback passed in.
 */
#include "host/shared/native_drops.h"

#include "host/shared/shell_events.h"

namespace tuckbox {

void forward_native_drop(const NativeDrop& drop, const EmitEvent& emit) {
  switch (drop.kind) {
    case DropKind::Enter:
    case DropKind::Over:
      // Every Over repeats the true event, so the page gets one per notification.
      emit(shell_events::kFilesDragging, true);
      return;
    case DropKind::Leave:
      emit(shell_events::kFilesDragging, false);
      return;
    case DropKind::Drop: {
      nlohmann::json payload = {{"paths", drop.paths}};
      // A known position adds an object such as {"x": 10, "y": 20} beside the paths.
      if (drop.position) payload["position"] = {{"x", drop.position->x}, {"y", drop.position->y}};
      emit(shell_events::kFilesDropped, payload);
      return;
    }
  }
}

}  // namespace tuckbox
