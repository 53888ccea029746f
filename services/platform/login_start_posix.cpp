// Start at login on Linux: $XDG_CONFIG_HOME/autostart/<id>.desktop, which overrides an entry
// of the same name in the system's autostart folders ($XDG_CONFIG_DIRS).
#include <glib.h>

#include <cerrno>
#include <system_error>

#include "services/platform/autostart_entry_posix.h"
#include "services/platform/login_start.h"
#include "services/platform/platform.h"

namespace tuckbox::platform {
namespace {

Result<fs::path> user_entry_path(const LoginStartEntry& entry) {
  const auto config = known_folder(KnownFolder::RoamingAppData);
  if (!config) return fail("unknown path");
  return *config / "autostart" / (std::string(entry.id) + ".desktop");
}

// The entry that counts when the user has none of their own.
std::optional<fs::path> system_entry_path(const LoginStartEntry& entry) {
  for (const gchar* const* folder = g_get_system_config_dirs(); folder && *folder; ++folder) {
    const fs::path path = fs::path(*folder) / "autostart" / (std::string(entry.id) + ".desktop");
    if (path_kind(path) == PathKind::File) return path;
  }
  return std::nullopt;
}

Result<bool> entry_enabled(const fs::path& path) {
  auto text = read_whole_file(path, 1 << 20);
  if (!text) return fail(text.error());
  return autostart_entry_enabled(text.value());
}

}  // namespace

Result<fs::path> running_program_path() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return fail(system_error_text(error.value()));
  return program;
}

Result<fs::path> login_program_path(const LoginStartEntry&) { return running_program_path(); }

Result<bool> login_start_enabled(const LoginStartEntry& entry) {
  const fs::path user = TRY(user_entry_path(entry));
  if (path_exists(user)) return entry_enabled(user);
  if (const auto system = system_entry_path(entry)) return entry_enabled(*system);
  return false;
}

Status set_login_start(const LoginStartEntry& entry, bool enabled) {
  const fs::path user = TRY(user_entry_path(entry));
  if (enabled) {
    const fs::path program = TRY(login_program_path(entry));
    TRY(create_folders(user.parent_path()));
    return replace_file_atomically(user,
                                   autostart_entry_text(entry.name, entry.id, path_text(program)));
  }
  if (system_entry_path(entry)) {
    TRY(create_folders(user.parent_path()));
    return replace_file_atomically(user, hidden_autostart_entry_text());
  }
  std::error_code error;
  fs::remove(user, error);
  if (error) return fail(system_error_text(error.value()));
  return success();
}

}  // namespace tuckbox::platform
