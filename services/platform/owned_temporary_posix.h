#pragma once
// Temporary entries that belong to the process that made them for as long as it runs: the
// config's replacement file and the folders in which transfers build their copies. The owner
// holds an exclusive flock on the entry; whoever can take that lock knows the owner has ended
// (locks go with their process however it ends, which a process id in the name cannot promise
// across pid reuse or pid namespaces sharing a folder) and may remove the entry.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox::platform {

struct OwnedEntry {
  int fd = -1;  // locked; a file is open for writing
  std::filesystem::path path;
};

// Creates a new file (with `mode`) or folder named `prefix` followed by a random token in
// `folder`, and locks it.
Result<OwnedEntry> create_owned(const std::filesystem::path& folder, const std::string& prefix,
                                bool as_folder, mode_t mode);

// Removes the entries of `folder` whose names start with `prefix` and whose owners have ended.
// Failures are ignored: the next call tries again.
void remove_unowned(const std::filesystem::path& folder, std::string_view prefix);

}  // namespace tuckbox::platform
