#include "services/login_start.h"

#include <filesystem>

#include "services/config_store.h"
#include "services/platform/login_start.h"
#include "services/platform/platform.h"

namespace tuckbox {
namespace {

constexpr platform::LoginStartEntry kEntry{kAppIdentifier, "Tuckbox"};

}  // namespace

Result<bool> get_start_at_login() {
  return with_prefix("Could not read the login start setting: ",
                     platform::login_start_enabled(kEntry));
}

Result<std::optional<std::string>> set_start_at_login(bool enabled) {
  TRY(with_prefix("Could not change the login start setting: ",
                  platform::set_login_start(kEntry, enabled)));
  if (!enabled) return std::optional<std::string>();
  // Which copy starts is a remark; not knowing it is no failure of the switch.
  const auto started = platform::login_program_path(kEntry);
  const auto running = platform::running_program_path();
  if (!started || !running) return std::optional<std::string>();
  std::error_code error;  // the same file under another spelling (Windows names ignore case)
  if (started.value() == running.value() ||
      std::filesystem::equivalent(started.value(), running.value(), error)) {
    return std::optional<std::string>();
  }
  return std::optional<std::string>(platform::path_text(started.value()));
}

}  // namespace tuckbox
