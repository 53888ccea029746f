#pragma once
// How a POSIX desktop carries out a launch: a pure decision, made before anything is started,
// so that it can be checked case by case.

#include <string>
#include <vector>

#include "services/platform/process.h"

namespace tuckbox::platform {

enum class DesktopAction {
  OpenTarget,        // the desktop's opener with `target` (a path or an address)
  OpenUserFolder,    // the opener with the XDG folder `folder`
  ShowItemSelected,  // the file manager with the item `target` selected
  OpenSettings,      // the desktop's settings program
};

enum class UserFolder { Home, Desktop, Documents, Downloads, Music, Pictures, Videos, Templates };

struct DesktopStart {
  DesktopAction action = DesktopAction::OpenTarget;
  std::string target;
  UserFolder folder = UserFolder::Home;
};

DesktopStart plan_desktop_start(const LaunchAction& launch);

// The settings programs of the common desktops, in the order they are looked for on PATH.
const std::vector<std::string>& settings_program_names();

}  // namespace tuckbox::platform
