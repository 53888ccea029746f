#pragma once
// The desktop as the tidy rules see it: its visible entries, and the watch that tells the
// document when they change.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox {

struct DesktopEntry {
  std::string name;
  std::string path;
  std::string kind;           // "file", "folder", or "special" (a pipe, socket or device)
  std::uint64_t size = 0;     // bytes; 0 for a folder
  std::int64_t modified = 0;  // milliseconds since 1970-01-01 UTC
  // The newest modification time of anything in a folder's tree, the folder included (equal
  // to `modified` for a file): a folder has settled only when this stays put.
  std::int64_t content_modified = 0;
  bool storage = false;  // the storage folder, a folder holding it, or an entry inside it
};

// The entries of the Desktop folder in the system's order; hidden and system entries and a
// transfer's stage folders are left out. `storage_dir` is the storage setting (empty: the
// default folder), so that the entries that hold or are the storage folder are marked.
Result<std::vector<DesktopEntry>> list_desktop(std::string_view storage_dir);

// Starts or stops the shell's watch of the Desktop folder.
Status watch_desktop(bool enabled, const DesktopWatchFacility& watch);

}  // namespace tuckbox
