#pragma once
// What the desktop folder shows the user: its entries without the hidden and system ones, with
// the size and modification time that tell whether a file is still being written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "services/base/result.h"

namespace tuckbox::platform {

struct VisibleEntry {
  std::filesystem::path name;
  bool folder = false;        // a link counts as what it points to
  std::uint64_t size = 0;     // bytes; 0 for a folder
  std::int64_t modified = 0;  // milliseconds since 1970-01-01 UTC
};

// POSIX: hidden means a leading dot. Windows: the hidden or system attribute, and desktop.ini.
// An entry that vanishes while it is listed is left out.
Result<std::vector<VisibleEntry>> list_visible_entries(const std::filesystem::path& folder);

}  // namespace tuckbox::platform
