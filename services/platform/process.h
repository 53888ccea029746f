#pragma once
// Starting what a launch asks for, detached and never waited for. The request is said in the
// launcher's own terms; each platform carries it out its own way: Windows through the program
// and command line of windows_start.h, a POSIX desktop through its opener, file manager and
// settings program (desktop_start_posix.h).

#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox::platform {

enum class LaunchKind {
  OpenFolder,      // `target`: an existing folder, shown in the file manager
  OpenFileOrLink,  // `target`: an existing file, or a web, mail or file address
  SettingsPage,    // `target`: an "ms-settings:" address
  ShellLocation,   // `target`: the whole "shell:NAME" text
  ControlPanel,    // no target
  Reveal,          // `target`: an existing file or folder, shown selected in its folder
};

struct LaunchAction {
  LaunchKind kind = LaunchKind::OpenFileOrLink;
  std::string target;
  bool operator==(const LaunchAction&) const = default;
};

// Error: the system error text, "program not found" or "nul byte found in provided data".
Status start_detached(const LaunchAction& action);

// What a failed launch was trying to do, named in the words of this system's desktop.
enum class LaunchLabel { ShellLocation, ControlPanel, Reveal, Folder, File, Link };
std::string_view launch_failure_label(LaunchLabel label);

}  // namespace tuckbox::platform
