/*
 * Checks the second entry to plan_desktop_start, which takes a Windows program name and its
 * argument list instead of a launch kind. For the programs the launcher plans, it must reach the
 * same actions as the kind-based planner. Each row gives a program with its arguments, then the
 * expected action, target and folder.
 */
#include "services/platform/desktop_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tuckbox::platform {
namespace {

struct StartCase {
  std::string program;
  std::vector<std::string> arguments;
  DesktopAction action;
  std::string target;
  UserFolder folder;
};

TEST(DesktopStart, StandsInForEachPlannedWindowsProgram) {
  using enum DesktopAction;
  // The rundll32 argument that makes the next argument the thing to open; rundll32 with any other
  // first argument, such as Control_RunDLL, is Unsupported.
  const std::string handler = "url.dll,FileProtocolHandler";
  // For explorer.exe, a leading "/select," yields ShowItemSelected with the prefix stripped from
  // the target. A program outside the planned set, such as notepad.exe, is Unsupported.
  const StartCase cases[] = {
      {"rundll32.exe", {handler, "https://example.com"}, OpenTarget, "https://example.com", UserFolder::Home},
      {"rundll32.exe", {handler, "/home/u/My File.txt"}, OpenTarget, "/home/u/My File.txt", UserFolder::Home},
      {"rundll32.exe", {handler, "MS-SETTINGS:display"}, OpenSettings, "", UserFolder::Home},
      {"rundll32.exe", {"shell32.dll,Control_RunDLL"}, Unsupported, "", UserFolder::Home},
      {"control.exe", {}, OpenSettings, "", UserFolder::Home},
      {"explorer.exe", {"/home/u/Folder"}, OpenTarget, "/home/u/Folder", UserFolder::Home},
      {"explorer.exe", {"/select,/home/u/a b.txt"}, ShowItemSelected, "/home/u/a b.txt", UserFolder::Home},
      {"explorer.exe", {"shell:Downloads"}, OpenUserFolder, "", UserFolder::Downloads},
      {"explorer.exe", {"SHELL:desktop"}, OpenUserFolder, "", UserFolder::Desktop},
      {"explorer.exe", {"shell:Personal"}, OpenUserFolder, "", UserFolder::Documents},
      {"explorer.exe", {"shell:My Pictures"}, OpenUserFolder, "", UserFolder::Pictures},
      {"explorer.exe", {"shell:Profile"}, OpenUserFolder, "", UserFolder::Home},
      {"explorer.exe", {"shell:RecycleBinFolder"}, OpenTarget, "trash:///", UserFolder::Home},
      {"explorer.exe", {"shell:AppsFolder"}, OpenUserFolder, "", UserFolder::Home},
      {"explorer.exe", {"shell:"}, OpenUserFolder, "", UserFolder::Home},
      {"notepad.exe", {"x"}, Unsupported, "", UserFolder::Home},
  };
  for (const StartCase& c : cases) {
    // Rows with no arguments, such as control.exe, trace only the program; the empty() check keeps
    // back() off an empty vector.
    SCOPED_TRACE(c.program + " " + (c.arguments.empty() ? "" : c.arguments.back()));
    const DesktopStart start = plan_desktop_start(c.program, c.arguments);
    EXPECT_EQ(start.action, c.action);
    EXPECT_EQ(start.target, c.target);
    EXPECT_EQ(start.folder, c.folder);
  }
}

}  // namespace
}  // namespace tuckbox::platform
