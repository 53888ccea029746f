#pragma once
// The watch of the Desktop folder while the page has automatic tidying on: both shells wire it
// the same way (the folder from the storage locations, the desktop's settle figures, one
// "tuckbox-desktop-changed" per burst). The backend lends only its folder watch.

#include <filesystem>
#include <functional>
#include <memory>

#include "host/shared/change_burst.h"
#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox {

// Starts the toolkit's watch of `folder`; the watch ends when the answered handle is released.
using StartFolderWatch = std::function<Result<std::shared_ptr<void>>(
    const std::filesystem::path& folder, ChangeBurst burst, std::function<void()> changed)>;

class DesktopWatch {
 public:
  DesktopWatch(StartFolderWatch start, std::function<void()> changed)
      : start_(std::move(start)), changed_(std::move(changed)) {}

  // On: the watch starts unless it runs already. Off: it stops.
  Status set_watching(bool enabled);
  void stop() { watch_.reset(); }
  bool watching() const { return watch_ != nullptr; }

  // The commands' view of it; refers to this watch for its whole life.
  DesktopWatchFacility facility();

 private:
  StartFolderWatch start_;
  std::function<void()> changed_;
  std::shared_ptr<void> watch_;
};

}  // namespace tuckbox
