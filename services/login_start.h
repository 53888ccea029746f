#pragma once
// Whether Tuckbox starts when the user logs in, read from and written to the system's own place
// (services/platform/login_start.h), never the config.
#include "services/base/result.h"

namespace tuckbox {

Result<bool> get_start_at_login();
Status set_start_at_login(bool enabled);

}  // namespace tuckbox
