/*
 * Turns the page's watch switch into a Desktop folder watch owned by the shell. Enabling resolves
 * the folder and starts a watch whose change bursts emit "tuckbox-desktop-changed"; disabling
 * deletes it.
 */
#include "host/gtk/desktop_watch.h"

#include "host/gtk/folder_watch.h"
#include "host/gtk/page_events.h"
#include "services/storage_locations.h"

namespace tuckbox::gtk {
namespace {

Status set_watching(Shell& shell, bool enabled) {
  if (!enabled) {
    stop_desktop_watch(shell);
    return success();
  }
  // Enabling again keeps the running watch.
  if (shell.desktop_watch) return success();
  const std::filesystem::path folder = TRY(resolve_desktop_dir());
  auto watch = TRY(FolderWatch::start(
      folder, ChangeBurst(kDesktopQuietMs, kDesktopMaxDelayMs), [&shell] { emit_event(shell, "tuckbox-desktop-changed", nullptr); }));
  // The shell owns this raw pointer until stop_desktop_watch deletes it.
  shell.desktop_watch = watch.release();
  return success();
}

}  // namespace

DesktopWatchFacility desktop_watch_facility(Shell& shell) {
  // Captures the shell by reference, so the shell must outlive the facility.
  return DesktopWatchFacility{[&shell](bool enabled) { return set_watching(shell, enabled); }};
}

void stop_desktop_watch(Shell& shell) {
  delete shell.desktop_watch;
  shell.desktop_watch = nullptr;
}

}  // namespace tuckbox::gtk
