#pragma once
// The desktop as the tidy rules see it: its visible entries, and the watch that tells the
// document when they change.

#include <cstdint>
#include <string>
#include <vector>

#include "services/base/result.h"
#include "services/facilities.h"

namespace tuckbox {

struct DesktopEntry {
  std::string name;
  std::string path;
  std::string kind;           // "file" or "folder"
  std::uint64_t size = 0;     // bytes; 0 for a folder
  std::int64_t modified = 0;  // milliseconds since 1970-01-01 UTC
};

// The entries of the Desktop folder in the system's order; hidden and system entries and a
// transfer's stage folders are left out.
Result<std::vector<DesktopEntry>> list_desktop();

// Starts or stops the shell's watch of the Desktop folder.
Status watch_desktop(bool enabled, const DesktopWatchFacility& watch);

}  // namespace tuckbox
