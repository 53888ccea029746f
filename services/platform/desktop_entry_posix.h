#pragma once
// A desktop entry (a ".desktop" launcher) kept in the dock is started as the application it
// describes, the way the desktop's own launchers start it, never opened as text.

#include <filesystem>

#include "services/base/result.h"

namespace tuckbox::platform {

// A regular file (or a link to one) whose name ends in ".desktop".
bool is_desktop_entry(const std::filesystem::path& path);

// Starts the entry's application (GIO's desktop-entry launch), detached. The message says why
// an entry cannot run: not a valid entry, not an application, or its program is missing.
Status launch_desktop_entry(const std::filesystem::path& path);

}  // namespace tuckbox::platform
