#pragma once
// Files dragged from Explorer or the desktop onto the main window. Our own IDropTarget goes on
// the host window and, once the web view exists, on every window inside it (the web view's
// windows would otherwise take the drop themselves). Drags without files (text, links) are
// passed on to the target the window had before, so the page still takes them. The calling
// thread must have called OleInitialize.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/shared/native_drops.h"  // DropKind, DropPoint
#include "services/base/result.h"

namespace tuckbox::win32 {

struct DropEvent {
  DropKind kind = DropKind::Enter;
  std::vector<std::string> paths;  // enter and drop: path text, in the order the system gave them
  std::optional<DropPoint>
      position;  // physical pixels in the host window's client area; not on leave
};

using DropHandler = std::function<void(const DropEvent&)>;

struct DropTargets;
struct DropTargetsDeleter {
  void operator()(DropTargets* targets) const;  // revokes every registration
};
using DropTargetsHandle = std::unique_ptr<DropTargets, DropTargetsDeleter>;

// Registers on the host window itself. Only drags that carry files (CF_HDROP) are reported.
Result<DropTargetsHandle> register_drop_targets(HWND host, DropHandler handler);

// Takes over every descendant window of the host not yet covered (call it again when new
// windows appear). Windows of other processes are skipped.
Status cover_descendant_windows(DropTargets& targets);

}  // namespace tuckbox::win32
