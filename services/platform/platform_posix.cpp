// The platform layer on Linux and other POSIX systems: known folders from GLib (XDG), the file
// system through POSIX calls so that every failure keeps its errno.
#include "services/platform/platform.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "services/base/text.h"
#include "services/base/utf8.h"
#include "services/platform/owned_temporary_posix.h"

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

bool has_nul(const fs::path& path) { return path.native().find('\0') != std::string::npos; }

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

// The prefix of replace_file_atomically's temporary files for `path`.
std::string replacement_prefix(const fs::path& path) {
  return "." + path.filename().native() + ".tmp-";
}

// `path` without its links, when it is one.
fs::path without_links(const fs::path& path) {
  std::error_code ignored;
  if (fs::is_symlink(path, ignored)) {
    fs::path target = fs::canonical(path, ignored);
    if (!target.empty()) return target;
  }
  return path;
}

fs::path folder_of(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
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

// Names are bytes here: a path that is not valid UTF-8 travels in its lossless text form and
// comes back to the same bytes (services/base/utf8.h).
std::string path_text(const fs::path& path) { return utf8::lossless_text(path.native()); }

fs::path path_from_text(std::string_view utf8) {
  if (auto bytes = utf8::bytes_from_lossless_text(utf8)) return fs::path(std::move(*bytes));
  return fs::path(std::string(utf8));
}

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
      TRY(create_folders(parent));
      if (::mkdir(path.c_str(), 0777) == 0) return success();
      code = errno;
    }
  }
  // An existing folder (or a link to one) is success; a file in the way is not.
  if (code == EEXIST && path_kind(path) == PathKind::Folder) return success();
  return error_status(code);
}

Result<std::string> read_whole_file(const fs::path& path, std::uintmax_t max_bytes, Links links) {
  if (has_nul(path)) return fail(system_error_text(EINVAL));
  // Non-blocking so that a pipe or device is looked at, not waited on.
  const int no_follow = links == Links::Refuse ? O_NOFOLLOW : 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_follow);
  if (fd < 0 && errno == ELOOP && no_follow) return fail(std::string(kNotARegularFile));
  if (fd < 0) return fail(system_error_text(errno));
  const auto give_up = [fd](int code) {
    ::close(fd);
    return fail(system_error_text(code));
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return give_up(errno);
  if (S_ISDIR(info.st_mode)) return give_up(EISDIR);
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(std::string(kNotARegularFile));
  }
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return give_up(EFBIG);
  (void)::fcntl(fd, F_SETFL, 0);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return give_up(errno);
    }
    if (got == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (static_cast<std::uintmax_t>(got) > max_bytes - bytes.size()) return give_up(EFBIG);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

Status replace_file_atomically(const fs::path& wanted, std::string_view bytes, Links links) {
  if (has_nul(wanted)) return error_status(EINVAL);
  // A link is kept: the file it points to is the one replaced (unless links are refused).
  const fs::path path = links == Links::Follow ? without_links(wanted) : wanted;
  struct stat existing {};
  const bool exists = (links == Links::Follow ? ::stat(path.c_str(), &existing)
                                              : ::lstat(path.c_str(), &existing)) == 0;
  if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
    return fail(std::string(kNotARegularFile));
  }
  const fs::path folder = folder_of(path);
  remove_unowned(folder, replacement_prefix(path));

  // The temporary file stays locked until it has its final name, so that no other save's
  // clean-up takes it for one left by a killed process.
  const OwnedEntry temp = TRY(create_owned(folder, replacement_prefix(path), false, 0666));
  const int fd = temp.fd;
  const fs::path& temp_path = temp.path;
  const auto give_up = [&](int code) {
    ::unlink(temp_path.c_str());
    ::close(fd);
    return error_status(code);
  };
  // Keep the permissions of the file being replaced, when there is one.
  if (exists && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) return give_up(errno);
  if (::rename(temp_path.c_str(), path.c_str()) != 0) return give_up(errno);
  ::close(fd);
  // Make the rename itself durable; a failure here no longer endangers either content.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return success();
}

void remove_abandoned_replacements(const fs::path& wanted) {
  if (has_nul(wanted)) return;
  const fs::path path = without_links(wanted);
  remove_unowned(folder_of(path), replacement_prefix(path));
}

}  // namespace tuckbox::platform
