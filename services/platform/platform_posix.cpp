// The platform layer on Linux and other POSIX systems: known folders from GLib (XDG), the file
// system through POSIX calls so that every failure keeps its errno.
#include "services/platform/platform.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "services/base/text.h"

namespace tuckbox::platform {
namespace {

std::optional<fs::path> non_empty(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return fs::path(text);
}

// GLib answers the home folder for an XDG user folder that is configured as "$HOME/" (the
// way to switch one off) and, for Documents, NULL when none is configured: both mean "no such
// folder here". GLib also invents "$HOME/Desktop" when the desktop is not configured, which
// is the same folder the callers fall back to.
std::optional<fs::path> user_special_dir(GUserDirectory which) {
  auto folder = non_empty(g_get_user_special_dir(which));
  auto home = non_empty(g_get_home_dir());
  if (!folder) return std::nullopt;
  if (home && folder->lexically_normal() == home->lexically_normal()) return std::nullopt;
  if (home && (*folder / "").lexically_normal() == (*home / "").lexically_normal()) {
    return std::nullopt;
  }
  return folder;
}

bool has_nul(const fs::path& path) {
  return path.native().find('\0') != std::string::npos;
}

Status error_status(int code) { return fail(system_error_text(code)); }

// Writes every byte, retrying short writes and interruptions.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string random_suffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 10; ++i) suffix.push_back(kDigits[generator() % (sizeof(kDigits) - 1)]);
  return suffix;
}

}  // namespace

std::optional<fs::path> known_folder(KnownFolder which) {
  switch (which) {
    case KnownFolder::RoamingAppData:
      return non_empty(g_get_user_config_dir());
    case KnownFolder::Documents:
      return user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    case KnownFolder::Desktop:
      return user_special_dir(G_USER_DIRECTORY_DESKTOP);
    case KnownFolder::Profile:
      return non_empty(g_get_home_dir());
  }
  return std::nullopt;
}

std::string path_text(const fs::path& path) { return to_valid_utf8(path.native()); }

fs::path path_from_text(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string system_error_text(int code) {
  std::string message = std::strerror(code);
  return std::string(trim_white_space(message)) + " (os error " + std::to_string(code) + ")";
}

int last_error_code() { return errno; }

PathKind path_kind(const fs::path& path) {
  struct stat info {};
  if (has_nul(path) || ::stat(path.c_str(), &info) != 0) return PathKind::Missing;
  return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

Status create_folders(const fs::path& path) {
  if (has_nul(path)) return error_status(EINVAL);
  if (path.empty()) return error_status(ENOENT);
  if (::mkdir(path.c_str(), 0777) == 0) return success();
  int code = errno;
  if (code == ENOENT) {
    // Create the missing parents first, then this folder.
    const fs::path parent = path.lexically_normal().parent_path();
    if (!parent.empty() && parent != path) {
      Status made = create_folders(parent);
      if (!made) return made;
      if (::mkdir(path.c_str(), 0777) == 0) return success();
      code = errno;
    }
  }
  // An existing folder (or a link to one) is success; a file in the way is not.
  if (code == EEXIST && path_kind(path) == PathKind::Folder) return success();
  return error_status(code);
}

Result<std::string> read_whole_file(const fs::path& path) {
  if (has_nul(path)) return fail(system_error_text(EINVAL));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(system_error_text(errno));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return fail(system_error_text(code));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

Status replace_file_atomically(const fs::path& wanted, std::string_view bytes) {
  if (has_nul(wanted)) return error_status(EINVAL);
  // A link is kept: the file it points to is the one replaced.
  fs::path path = wanted;
  std::error_code ignored;
  if (fs::is_symlink(wanted, ignored)) {
    const fs::path target = fs::canonical(wanted, ignored);
    if (!target.empty()) path = target;
  }
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const fs::path temp = folder / ("." + path.filename().native() + ".tmp-" + random_suffix());

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return error_status(errno);
  // Keep the permissions of the file being replaced, when there is one.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd, existing.st_mode & 07777);
  }
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return error_status(code);
  }
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return error_status(code);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return error_status(code);
  }
  // Make the rename itself durable; a failure here no longer endangers either content.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return success();
}

}  // namespace tuckbox::platform
