/*
 * Maps a LaunchAction straight to a DesktopStart for POSIX desktops. The launch kind picks the
 * action, and shell locations pass through the same table of shell folder names. Every kind maps
 * to an action, so there is no Unsupported outcome here.
 */
#include "services/platform/desktop_start_posix.h"

#include <array>
#include <string_view>
#include <utility>

#include "services/base/text.h"

namespace tuckbox::platform {
namespace {

constexpr std::string_view kShellPrefix = "shell:";

// A shell location's counterpart; unknown names open the home folder.
DesktopStart shell_location(std::string_view location) {
  static constexpr std::array<std::pair<std::string_view, UserFolder>, 9> kFolders{{
      {"desktop", UserFolder::Desktop},
      {"downloads", UserFolder::Downloads},
      {"personal", UserFolder::Documents},
      {"my music", UserFolder::Music},
      {"my pictures", UserFolder::Pictures},
      {"my video", UserFolder::Videos},
      {"templates", UserFolder::Templates},
      {"profile", UserFolder::Home},
      {"usersfilesfolder", UserFolder::Home},
  }};
  // Shell location names compare without regard to case.
  std::string name = lower_case(location);
  // The prefix is optional here: "shell:Personal" and "Personal" both reach "personal" and
  // UserFolder::Documents.
  if (name.starts_with(kShellPrefix)) name.erase(0, kShellPrefix.size());
  if (name == "recyclebinfolder") return {DesktopAction::OpenTarget, "trash:///", UserFolder::Home};
  for (const auto& [shell_name, folder] : kFolders) {
    if (name == shell_name) return {DesktopAction::OpenUserFolder, {}, folder};
  }
  return {DesktopAction::OpenUserFolder, {}, UserFolder::Home};
}

}  // namespace

DesktopStart plan_desktop_start(const LaunchAction& launch) {
  switch (launch.kind) {
    case LaunchKind::OpenFolder:
    case LaunchKind::OpenFileOrLink:
      // A folder and a file or link both go to the desktop's opener with the target as given.
      return {DesktopAction::OpenTarget, launch.target, UserFolder::Home};
    case LaunchKind::Reveal:
      return {DesktopAction::ShowItemSelected, launch.target, UserFolder::Home};
    case LaunchKind::ShellLocation:
      return shell_location(launch.target);
    case LaunchKind::SettingsPage:
    case LaunchKind::ControlPanel:
      return {DesktopAction::OpenSettings, {}, UserFolder::Home};
  }
  // Reached only when kind holds a value that no case above names; the target is then opened as a
  // plain target.
  return {DesktopAction::OpenTarget, launch.target, UserFolder::Home};
}

const std::vector<std::string>& settings_program_names() {
  // Nine names, searched on PATH in this order.
  static const std::vector<std::string> kNames{
      "gnome-control-center", "systemsettings",    "systemsettings5", "xfce4-settings-manager",
      "mate-control-center",  "cinnamon-settings", "lxqt-config",     "budgie-control-center",
      "unity-control-center",
  };
  return kNames;
}

}  // namespace tuckbox::platform
