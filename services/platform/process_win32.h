#pragma once
// Starting a Windows program by its bare file name, the way start_detached does.

#include <string>
#include <string_view>
#include <vector>

#include "services/base/result.h"

namespace tuckbox::platform {

// Looks for the program in the executable's folder, the system folder, the Windows folder and
// PATH (never the current folder) and starts it with CreateProcessW, never waiting for it.
// Error: the system error text, "program not found" or "nul byte found in provided data".
Status start_program(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace tuckbox::platform
