#pragma once
// Whether Tuckbox starts when the user logs in, read from and written to the system's own place
// (services/platform/login_start.h), never the config.
#include <optional>
#include <string>

#include "services/base/result.h"

namespace tuckbox {

Result<bool> get_start_at_login();
// Switched on, answers the path text of the program the entry starts when that is not the
// running one (an installed copy, while this one was started from elsewhere); else nothing.
Result<std::optional<std::string>> set_start_at_login(bool enabled);

}  // namespace tuckbox
