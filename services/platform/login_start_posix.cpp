// Start at login on Linux: $XDG_CONFIG_HOME/autostart/<id>.desktop, which overrides an entry
// of the same name in the system's autostart folders ($XDG_CONFIG_DIRS).
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "services/platform/autostart_entry_posix.h"
#include "services/platform/login_start.h"
#include "services/platform/owned_temporary_posix.h"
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
  return autostart_entry_enabled(TRY(read_whole_file(path, 1 << 20)));
}

// Writes the user's entry as a new file with ordinary permissions, 0644 (whatever the old one had)
// and renames it over the entry's name: a link there is replaced, never written through, so an
// entry linked into a read-only place can still be switched.
Status write_user_entry(const fs::path& path, std::string_view text) {
  const fs::path folder = path.parent_path();
  const std::string prefix = "." + path.filename().native() + ".tmp-";
  remove_unowned(folder, prefix);
  const OwnedEntry temp = TRY(create_owned(folder, prefix, /*as_folder=*/false, 0666));
  const int fd = temp.fd;
  const fs::path& temp_path = temp.path;
  int failure = 0;
  if (::fchmod(fd, 0644) != 0) failure = errno;
  for (std::size_t written = 0; failure == 0 && written < text.size();) {
    const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put < 0 && errno != EINTR) failure = errno;
    if (put > 0) written += static_cast<std::size_t>(put);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (failure == 0 && ::rename(temp_path.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) ::unlink(temp_path.c_str());
  ::close(fd);
  if (failure != 0) return fail(system_error_text(failure));
  return success();
}

}  // namespace

Result<fs::path> running_program_path() { return program_file_behind("/proc/self/exe"); }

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
    const std::string program_text = TRY(autostart_program_text(program));
    TRY(create_folders(user.parent_path()));
    return write_user_entry(user, autostart_entry_text(entry.name, entry.id, program_text));
  }
  if (system_entry_path(entry)) {
    TRY(create_folders(user.parent_path()));
    return write_user_entry(user, hidden_autostart_entry_text());
  }
  std::error_code error;
  fs::remove(user, error);
  if (error) return fail(system_error_text(error.value()));
  return success();
}

}  // namespace tuckbox::platform
