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
  bool special = false;       // a pipe, socket or device node: nothing to store
  std::uint64_t size = 0;     // bytes; 0 for a folder
  std::int64_t modified = 0;  // milliseconds since 1970-01-01 UTC
  // A folder: the newest modification time of the folder and of anything inside it (writing
  // into a file deep inside does not change the folder's own time). A file: `modified`.
  std::int64_t content_modified = 0;
};

// How far the walk for content_modified goes: entries looked at, and folder depth.
inline constexpr std::size_t kContentWalkEntries = 50000;
inline constexpr int kContentWalkDepth = 32;

// POSIX: hidden means a leading dot. Windows: the hidden or system attribute, and desktop.ini.
// An entry that vanishes while it is listed is left out.
Result<std::vector<VisibleEntry>> list_visible_entries(const std::filesystem::path& folder);

}  // namespace tuckbox::platform
