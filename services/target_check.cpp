/*
 * Maps each path text to one flag, keeping the input's order and size.
 */
#include "services/target_check.h"

#include "services/platform/platform.h"

namespace tuckbox {

std::vector<bool> check_targets(const std::vector<std::string>& paths) {
  std::vector<bool> found;
  found.reserve(paths.size());
  for (const std::string& text : paths) {
    const platform::fs::path path = platform::path_from_text(text);
    // A relative text is false without any lookup, because && skips path_exists.
    found.push_back(path.is_absolute() && platform::path_exists(path));
  }
  return found;
}

}  // namespace tuckbox
