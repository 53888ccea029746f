/*
 * Turns the page's on/off request into starting or releasing one folder watch, whose changes call
 * the stored callback.
 */
#include "host/shared/desktop_watch.h"

#include "services/storage_locations.h"

namespace tuckbox {

Status DesktopWatch::set_watching(bool enabled) {
  if (!enabled) {
    stop();
    return success();
  }
  // When the watch is already running, the folder is not resolved again.
  if (watch_) return success();
  // A failed lookup or start returns its error and leaves watch_ empty.
  const std::filesystem::path folder = TRY(resolve_desktop_dir());
  watch_ = TRY(start_(folder, ChangeBurst(kDesktopQuietMs, kDesktopMaxDelayMs), changed_));
  return success();
}

DesktopWatchFacility DesktopWatch::facility() {
  return DesktopWatchFacility{[this](bool enabled) { return set_watching(enabled); }};
}

}  // namespace tuckbox
