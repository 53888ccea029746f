/*
 * Turns a Windows program name and its arguments into one DesktopStart. Only explorer.exe,
 * rundll32.exe and control.exe have counterparts, and everything else stays Unsupported. Every
 * path is pure string matching without regard to case, so each case can be checked without
 * starting anything.
 */
#include "services/platform/desktop_start.h"

#include <array>
#include <utility>

#include "services/base/text.h"

namespace tuckbox::platform {
namespace {

constexpr std::string_view kSelectSwitch = "/select,";
constexpr std::string_view kShellPrefix = "shell:";
constexpr std::string_view kProtocolHandler = "url.dll,fileprotocolhandler";
constexpr std::string_view kSettingsScheme = "ms-settings:";

DesktopStart shell_location(std::string_view name) {
  // Shell folder names compare without regard to case.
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
  // Example: "shell:Downloads" arrives as "Downloads", is lowered to "downloads", and maps to
  // UserFolder::Downloads.
  const std::string key = lower_case(name);
  if (key == "recyclebinfolder") return {DesktopAction::OpenTarget, "trash:///", UserFolder::Home};
  for (const auto& [shell_name, folder] : kFolders) {
    if (key == shell_name) return {DesktopAction::OpenUserFolder, {}, folder};
  }
  // An unknown shell name opens the home folder rather than failing.
  return {DesktopAction::OpenUserFolder, {}, UserFolder::Home};
}

DesktopStart explorer(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {DesktopAction::OpenUserFolder, {}, UserFolder::Home};
  const std::string& argument = arguments.front();
  const std::string lowered = lower_case(argument);
  // Only the first argument is used. The switch is matched in lower case, but the target is cut
  // from the original, so "/SELECT,C:\A.txt" selects "C:\A.txt" with its case kept.
  if (lowered.starts_with(kSelectSwitch)) {
    return {DesktopAction::ShowItemSelected, argument.substr(kSelectSwitch.size()),
            UserFolder::Home};
  }
  if (lowered.starts_with(kShellPrefix)) {
    return shell_location(std::string_view(argument).substr(kShellPrefix.size()));
  }
  return {DesktopAction::OpenTarget, argument, UserFolder::Home};
}

DesktopStart protocol_handler(const std::vector<std::string>& arguments) {
  // Exactly two arguments, the first being url.dll,fileprotocolhandler in any case. Anything else
  // returns the default, which is Unsupported.
  if (arguments.size() != 2 || lower_case(arguments[0]) != kProtocolHandler) return {};
  if (lower_case(arguments[1]).starts_with(kSettingsScheme)) {
    return {DesktopAction::OpenSettings, {}, UserFolder::Home};
  }
  return {DesktopAction::OpenTarget, arguments[1], UserFolder::Home};
}

}  // namespace

DesktopStart plan_desktop_start(std::string_view program,
                                const std::vector<std::string>& arguments) {
  // The whole name must match in lower case, so "Explorer.EXE" counts, but any path in front does
  // not.
  const std::string name = lower_case(program);
  if (name == "explorer.exe") return explorer(arguments);
  if (name == "rundll32.exe") return protocol_handler(arguments);
  if (name == "control.exe") return {DesktopAction::OpenSettings, {}, UserFolder::Home};
  return {};
}

const std::vector<std::string>& settings_program_names() {
  // Nine names, searched in this order.
  static const std::vector<std::string> kNames{
      "gnome-control-center", "systemsettings",   "systemsettings5",  "xfce4-settings-manager",
      "mate-control-center",  "cinnamon-settings", "lxqt-config",     "budgie-control-center",
      "unity-control-center",
  };
  return kNames;
}

}  // namespace tuckbox::platform
