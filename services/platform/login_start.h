#pragma once
// The system's own record of programs started when the user logs in: on Linux an XDG autostart
// entry in the user's autostart folder, on Windows a value of the user's Run key. Errors are the
// system error text, without a prefix.

#include <filesystem>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox::platform {

// The argument a login entry starts the program with: started at login the dock waits hidden in
// the tray; started by hand (no argument) it shows. An entry written before this argument
// existed still starts the program, shown.
inline constexpr std::string_view kLoginStartArgument = "--hidden";

struct LoginStartEntry {
  std::string_view id;    // the desktop entry's id (Linux): the autostart file's name
  std::string_view name;  // the program's name: the Run key's value, the entry's Name
};

// True when the system will start this program at the next login, whoever set it up.
Result<bool> login_start_enabled(const LoginStartEntry& entry);
// Makes the system start login_program_path() at login, or not.
Status set_login_start(const LoginStartEntry& entry, bool enabled);

// The running executable's real path.
Result<std::filesystem::path> running_program_path();

// The program a login entry names. Windows: the installed copy (the "Installed apps" entry's
// InstallLocation\tuckbox.exe) when there is one, so a copy started from elsewhere (the zip)
// never points the entry away from it; else, and on Linux, the running program.
Result<std::filesystem::path> login_program_path(const LoginStartEntry& entry);

}  // namespace tuckbox::platform
