#pragma once
// How a POSIX desktop stands in for the Windows programs the launcher plans: a pure decision,
// made before anything is started, so that it can be checked case by case.

#include <string>
#include <string_view>
#include <vector>

namespace tuckbox::platform {

enum class DesktopAction {
  OpenTarget,        // the desktop's opener with `target` (a path or an address)
  OpenUserFolder,    // the opener with the XDG folder `folder`
  ShowItemSelected,  // the file manager with the item `target` selected
  OpenSettings,      // the desktop's settings program
  Unsupported,       // no counterpart: "program not found"
};

enum class UserFolder { Home, Desktop, Documents, Downloads, Music, Pictures, Videos, Templates };

struct DesktopStart {
  DesktopAction action = DesktopAction::Unsupported;
  std::string target;
  UserFolder folder = UserFolder::Home;
};

// `program` is a Windows program's bare file name ("explorer.exe", "rundll32.exe",
// "control.exe"); the arguments are those the Windows program would receive.
DesktopStart plan_desktop_start(std::string_view program, const std::vector<std::string>& arguments);

// The settings programs of the common desktops, in the order they are looked for on PATH.
const std::vector<std::string>& settings_program_names();

}  // namespace tuckbox::platform
