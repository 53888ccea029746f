#pragma once
// The form of a path handed to the system's file calls. Those calls refuse paths longer than
// MAX_PATH unless they are written in the extended form ("\\?\C:\...", "\\?\UNC\server\..."),
// which the system takes literally: so a long path is first made absolute and normalised.

#include <filesystem>
#include <string>

namespace tuckbox::platform {

// Short paths unchanged; long ones in the extended form.
std::wstring system_path(const std::filesystem::path& path);

}  // namespace tuckbox::platform
