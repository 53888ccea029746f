#pragma once
// The system's own record of programs started when the user logs in: on Linux an XDG autostart
// entry in the user's autostart folder, on Windows a value of the user's Run key. Errors are the
// system error text, without a prefix.

#include <filesystem>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox::platform {

struct LoginStartEntry {
  std::string_view id;    // the desktop entry's id (Linux): the autostart file's name
  std::string_view name;  // the program's name: the Run key's value, the entry's Name
};

// True when the system will start this program at the next login, whoever set it up.
Result<bool> login_start_enabled(const LoginStartEntry& entry);
// Makes the system start the running program at login, or not.
Status set_login_start(const LoginStartEntry& entry, bool enabled);

// The running executable's real path.
Result<std::filesystem::path> running_program_path();

}  // namespace tuckbox::platform
