#pragma once
// Temporary entries that belong to the process that made them for as long as it runs: the
// config's replacement file and the folders in which transfers build their copies. Their names
// carry the owner's process id ("<prefix><pid>-<serial>"); an entry whose process no longer
// runs was left by a killed process and may be removed.

#include <filesystem>
#include <string>
#include <string_view>

namespace tuckbox::platform {

// A new name with this process's id, unique among its calls.
std::wstring owned_name(std::wstring_view prefix);

// Removes the entries of `folder` whose names start with `prefix` and whose process no longer
// runs. Failures are ignored: the next call tries again.
void remove_unowned(const std::filesystem::path& folder, std::wstring_view prefix);

}  // namespace tuckbox::platform
