#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/result.h"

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

// The JSON form: an array of objects with the keys group, name, path and kind in that order
// (an ordered object: a plain nlohmann::json would sort the keys).
nlohmann::ordered_json storage_entries_json(const std::vector<StorageEntry>& entries);

}  // namespace tuckbox
