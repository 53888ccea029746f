/*
 * Checks that plan_desktop_start turns each Windows-style launch into the desktop action the POSIX
 * side carries out, along with the target text and user folder that action needs. A launch is a
 * LaunchAction holding a kind and a target. The test walks one table of launches, and each row
 * names the expected action, target and folder. SCOPED_TRACE tags any failure with the launch
 * target.
 */
#include "services/platform/desktop_start_posix.h"

#include <gtest/gtest.h>

#include <string>

namespace tuckbox::platform {
namespace {

struct StartCase {
  LaunchAction launch;
  DesktopAction action;
  std::string target;
  UserFolder folder;
};

TEST(DesktopStart, CarriesOutEachLaunchTheDesktopsWay) {
  using enum DesktopAction;
  using enum LaunchKind;
  const StartCase cases[] = {
      {{OpenFileOrLink, "https://example.com"},
       OpenTarget,
       "https://example.com",
       UserFolder::Home},
      {{OpenFileOrLink, "/home/u/My File.txt"},
       OpenTarget,
       "/home/u/My File.txt",
       UserFolder::Home},
      {{SettingsPage, "MS-SETTINGS:display"}, OpenSettings, "", UserFolder::Home},
      {{ControlPanel, ""}, OpenSettings, "", UserFolder::Home},
      {{OpenFolder, "/home/u/Folder"}, OpenTarget, "/home/u/Folder", UserFolder::Home},
      {{Reveal, "/home/u/a b.txt"}, ShowItemSelected, "/home/u/a b.txt", UserFolder::Home},
      {{ShellLocation, "shell:Downloads"}, OpenUserFolder, "", UserFolder::Downloads},
      {{ShellLocation, "SHELL:desktop"}, OpenUserFolder, "", UserFolder::Desktop},
      {{ShellLocation, "shell:Personal"}, OpenUserFolder, "", UserFolder::Documents},
      {{ShellLocation, "shell:My Pictures"}, OpenUserFolder, "", UserFolder::Pictures},
      {{ShellLocation, "shell:Profile"}, OpenUserFolder, "", UserFolder::Home},
      {{ShellLocation, "shell:RecycleBinFolder"}, OpenTarget, "trash:///", UserFolder::Home},
      {{ShellLocation, "shell:AppsFolder"}, OpenUserFolder, "", UserFolder::Home},
      {{ShellLocation, "shell:"}, OpenUserFolder, "", UserFolder::Home},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.launch.target);
    const DesktopStart start = plan_desktop_start(c.launch);
    EXPECT_EQ(start.action, c.action);
    EXPECT_EQ(start.target, c.target);
    EXPECT_EQ(start.folder, c.folder);
  }
}

}  // namespace
}  // namespace tuckbox::platform
