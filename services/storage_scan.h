#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "services/base/result.h"

namespace tuckbox {

struct StorageEntry {
  std::string group;
  std::string name;
  std::string path;
  std::string kind;  // "file" or "folder"
};

// The entries of every category folder of the storage root, two levels deep, in the order the
// system lists them.
Result<std::vector<StorageEntry>> scan_storage(std::string_view storage_dir);

}  // namespace tuckbox
