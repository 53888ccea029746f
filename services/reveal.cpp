// Showing an item selected in the file manager, and opening the storage folder.

#include "services/reveal.h"

#include <string>
#include <vector>

#include "services/launcher.h"
#include "services/platform/platform.h"
#include "services/storage_locations.h"
#include "services/base/text.h"

namespace tuckbox {

Status reveal_target(std::string_view target) {
  const std::string_view trimmed = trim_white_space(target);
  if (trimmed.empty()) return fail("Empty target");
  const std::string test_copy = lower_case(trimmed);
  if (test_copy.starts_with("shell:")) {
    return start_process("explorer.exe", {std::string(trimmed)},
                         "Could not open Windows shell location");
  }
  if (test_copy == "control" || test_copy == "control.exe") {
    return start_process("control.exe", {}, "Could not open Control Panel");
  }
  const auto path = platform::path_from_text(trimmed);
  if (platform::path_exists(path)) {
    // One argument: the file manager opens the parent with the object selected.
    return start_process("explorer.exe", {"/select," + platform::path_text(path)},
                         "Could not reveal item in Explorer");
  }
  return launch_target(trimmed);
}

Status open_storage_folder(std::string_view storage_dir) {
  auto root = resolve_storage_root(storage_dir);
  if (!root) return fail(root.error());
  if (auto made = platform::create_folders(root.value()); !made) {
    return made.failure_with_prefix("Could not create/open storage folder: ");
  }
  return launch_target(platform::path_text(root.value()));
}

}  // namespace tuckbox
