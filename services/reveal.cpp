// Showing an item selected in the file manager, and opening the storage folder.

#include "services/reveal.h"

#include "services/launcher.h"
#include "services/platform/platform.h"
#include "services/storage_locations.h"

namespace tuckbox {

// The launch classification, except that an object on disk is shown selected in its folder;
// shell locations and the Control Panel open, and anything else is launched.
Status reveal_target(std::string_view target) {
  return start_process(TRY(plan_launch(target, OnDisk::Reveal)));
}

Status open_storage_folder(std::string_view storage_dir) {
  const auto root = TRY(resolve_storage_root(storage_dir));
  TRY(with_prefix("Could not create/open storage folder: ", platform::create_folders(root)));
  return launch_target(platform::path_text(root));
}

}  // namespace tuckbox
