#pragma once
#include <string_view>
#include <vector>
#include <string>

#include "services/base/result.h"

namespace tuckbox::platform {

// Starts one of the Windows programs the launcher plans ("explorer.exe", "rundll32.exe",
// "control.exe") with its arguments, detached and never waited for. Windows: the program
// search order and CreateProcessW. POSIX: the desktop's equivalent (opener, file manager,
// settings program). Error: the system error text, "program not found" or
// "nul byte found in provided data".
Status start_program(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace tuckbox::platform
