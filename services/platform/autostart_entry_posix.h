#pragma once
// The text of an XDG autostart entry and what it says, apart from the files (freedesktop's
// desktop entry format 1.5 and its autostart rules 0.5).

#include <filesystem>
#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox::platform {

// One argument of an Exec key: in double quotes with its reserved characters escaped, then
// escaped again as a string value: "/opt/My Apps/tuckbox" → "\"/opt/My Apps/tuckbox\"".
std::string desktop_exec_argument(std::string_view argument);

// The entry that starts `program` (a path as UTF-8 text) at login, with kLoginStartArgument.
std::string autostart_entry_text(std::string_view name, std::string_view icon,
                                 std::string_view program);

// The program text of an entry for `program`, or why it cannot be written so that the desktop's
// launchers start exactly that file: a path that is not UTF-8, holds a control character, or
// holds a '%' (launchers look the program up with its "%%" unresolved and refuse the entry).
Result<std::string> autostart_program_text(const std::filesystem::path& program);

// The program file behind a /proc/<pid>/exe link. A file replaced while the program ran (an
// upgrade) makes the link read "<path> (deleted)": the new file at that path is the one to
// start. A file removed and not replaced gives a failure that says so.
Result<std::filesystem::path> program_file_behind(const std::filesystem::path& exe_link);

// The entry that switches off an entry of the same id in a system folder.
std::string hidden_autostart_entry_text();

// False when the entry's [Desktop Entry] group is missing or says Hidden=true or
// X-GNOME-Autostart-enabled=false, as other settings programs write it.
bool autostart_entry_enabled(std::string_view text);

}  // namespace tuckbox::platform
