#include "services/login_start.h"

#include "services/config_store.h"
#include "services/platform/login_start.h"

namespace tuckbox {
namespace {

constexpr platform::LoginStartEntry kEntry{kAppIdentifier, "Tuckbox"};

}  // namespace

Result<bool> get_start_at_login() {
  auto enabled = platform::login_start_enabled(kEntry);
  if (!enabled) return enabled.failure_with_prefix("Could not read the login start setting: ");
  return enabled;
}

Status set_start_at_login(bool enabled) {
  auto done = platform::set_login_start(kEntry, enabled);
  if (!done) return done.failure_with_prefix("Could not change the login start setting: ");
  return done;
}

}  // namespace tuckbox
