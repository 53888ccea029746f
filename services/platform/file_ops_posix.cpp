// File operations on POSIX systems, through the system calls themselves so that "never replace"
// is decided by the kernel and not by a test made beforehand.

#include "services/platform/file_ops_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "services/platform/owned_temporary_posix.h"
#include "services/platform/platform.h"
#include "services/base/text.h"

namespace tuckbox::platform {
namespace {

FileOpResult done() { return {}; }
FileOpResult failed(int code) { return {FileOpOutcome::Failed, system_error_text(code)}; }
FileOpResult taken(int code) { return {FileOpOutcome::TargetExists, system_error_text(code)}; }
FileOpResult failed_or_taken(int code) { return code == EEXIST ? taken(code) : failed(code); }

// Closes a descriptor on every way out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the close's own error (a late write error shows up here).
  int close_now() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool is_folder_mode(mode_t mode) { return S_ISDIR(mode); }

// Copies the link itself: used for links whose content cannot be copied as a file.
FileOpResult copy_link_itself(const fs::path& from, const fs::path& to) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
  if (length < 0) return failed(errno);
  target.resize(static_cast<size_t>(length));
  if (::symlink(target.c_str(), to.c_str()) != 0) return failed_or_taken(errno);
  return done();
}

// Copies the bytes of one open file to another; 0 or the error code.
int copy_bytes(int from, int to) {
  bool kernel_copy = true;
  for (;;) {
    if (kernel_copy) {
      const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
      if (copied > 0) continue;
      if (copied == 0) return 0;
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
          errno != EBADF) {
        return errno;
      }
      kernel_copy = false;  // not offered between these two files: copy through a buffer
    }
    char buffer[1 << 16];
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = ::write(to, buffer + written, static_cast<size_t>(got - written));
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      written += put;
    }
  }
}

// Writes the open source into the freshly created target; 0 or the error code.
int fill_copy(int source, const struct stat& source_status, Descriptor& target) {
  if (const int error = copy_bytes(source, target.get())) return error;
  // Permissions and times are carried over as far as the system allows.
  (void)::fchmod(target.get(), source_status.st_mode & 07777);
  const struct timespec times[2] = {source_status.st_atim, source_status.st_mtim};
  (void)::futimens(target.get(), times);
  // On disk before the copy gets its final name (and before a move deletes the original).
  if (::fsync(target.get()) != 0) return errno;
  return target.close_now();
}

// Removes the content of the open folder `folder`, then nothing else; 0 or the error code.
int remove_content(int folder);

// Removes the entry `name` of the open folder `parent`; 0 or the error code.
int remove_entry(int parent, const char* name, bool known_folder) {
  if (!known_folder) {
    if (::unlinkat(parent, name, 0) == 0) return 0;
    if (errno != EISDIR && errno != EPERM) return errno;
    struct stat status {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return EPERM;
  }
  int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    // A folder without read permission: give its owner access back, then try again.
    struct stat status {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode)) {
      (void)::fchmodat(parent, name, (status.st_mode & 07777) | S_IRWXU, 0);
    }
    fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return errno;
  Descriptor folder(fd);
  if (const int error = remove_content(folder.get())) return error;
  if (::unlinkat(parent, name, AT_REMOVEDIR) != 0) return errno;
  return 0;
}

int remove_content(int folder) {
  struct stat status {};
  // A read-only folder keeps its entries: make it writable for its owner first.
  if (::fstat(folder, &status) == 0 && (status.st_mode & S_IRWXU) != S_IRWXU) {
    (void)::fchmod(folder, (status.st_mode & 07777) | S_IRWXU);
  }
  const int listing_fd = ::dup(folder);
  if (listing_fd < 0) return errno;
  DirHandle dir(::fdopendir(listing_fd));
  if (!dir) {
    const int error = errno;
    ::close(listing_fd);
    return error;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) return errno;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (const int error = remove_entry(folder, entry->d_name, entry->d_type == DT_DIR)) {
      return error;
    }
  }
}

EntryType type_from_mode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryType::Folder;
  if (S_ISLNK(mode)) return EntryType::Link;
  if (S_ISREG(mode)) return EntryType::File;
  return EntryType::Other;
}

}  // namespace

FileOpResult rename_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return done();
  }
  const int error = errno;
  // EINVAL also means "a folder into its own subfolder"; the plain rename then says so again.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    return rename_by_placeholder(from, to);
  }
  return failed_or_taken(error);
}

FileOpResult rename_by_placeholder(const fs::path& from, const fs::path& to) {
  struct stat status {};
  if (::lstat(from.c_str(), &status) != 0) return failed(errno);
  const bool folder = is_folder_mode(status.st_mode);
  if (folder) {
    if (::mkdir(to.c_str(), 0700) != 0) return failed_or_taken(errno);
  } else {
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return failed_or_taken(errno);
    ::close(fd);
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return done();
  const int error = errno;
  if (folder) {
    ::rmdir(to.c_str());
  } else {
    ::unlink(to.c_str());
  }
  return failed(error);
}

FileOpResult copy_file_exclusive(const fs::path& from, const fs::path& to) {
  // Non-blocking so that a pipe or device is looked at, not waited on.
  const int source_fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (source_fd < 0) {
    const int error = errno;
    struct stat own {};
    if (::lstat(from.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
      return copy_link_itself(from, to);  // a link whose target is gone
    }
    return failed(error);
  }
  Descriptor source(source_fd);
  struct stat status {};
  if (::fstat(source.get(), &status) != 0) return failed(errno);
  if (S_ISDIR(status.st_mode)) return copy_link_itself(from, to);  // a link to a folder
  if (!S_ISREG(status.st_mode)) return failed(EOPNOTSUPP);
  (void)::fcntl(source.get(), F_SETFL, 0);  // a regular file: back to blocking reads

  const int target_fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (target_fd < 0) return failed_or_taken(errno);
  Descriptor target(target_fd);
  if (const int error = fill_copy(source.get(), status, target)) {
    ::unlink(to.c_str());  // a torn copy must not pass for the file
    return failed(error);
  }
  return done();
}

FileOpResult create_folder_exclusive(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0) return failed_or_taken(errno);
  return done();
}

void copy_folder_attributes(const fs::path& from, const fs::path& to) {
  struct stat status {};
  if (::stat(from.c_str(), &status) != 0) return;
  (void)::chmod(to.c_str(), status.st_mode & 07777);
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  (void)::utimensat(AT_FDCWD, to.c_str(), times, 0);
}

Status remove_file(const fs::path& path) {
  // A file's own permissions do not guard it against deletion here; only its folder's do.
  if (::unlink(path.c_str()) != 0) return fail(system_error_text(errno));
  return success();
}

Status remove_empty_folder(const fs::path& path) {
  if (::rmdir(path.c_str()) != 0) return fail(system_error_text(errno));
  return success();
}

void allow_removal_inside(const fs::path& folder) {
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  if ((status.st_mode & S_IRWXU) != S_IRWXU) {
    (void)::chmod(folder.c_str(), (status.st_mode & 07777) | S_IRWXU);
  }
}

Result<EntryStamp> entry_stamp(const fs::path& path) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) return fail(system_error_text(errno));
  struct stat led {};
  const struct stat& shown = ::stat(path.c_str(), &led) == 0 ? led : own;
  EntryStamp stamp;
  stamp.type = type_from_mode(own.st_mode);
  stamp.size = static_cast<std::uint64_t>(shown.st_size);
  stamp.modified =
      static_cast<std::int64_t>(shown.st_mtim.tv_sec) * 1'000'000'000 + shown.st_mtim.tv_nsec;
  return stamp;
}

Status remove_tree(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return fail(system_error_text(errno));
  if (!S_ISDIR(status.st_mode)) return remove_file(path);
  if (const int error = remove_entry(AT_FDCWD, path.c_str(), true)) {
    return fail(system_error_text(error));
  }
  return success();
}

Result<std::vector<FolderEntry>> list_folder(const fs::path& folder) {
  DirHandle dir(::opendir(folder.c_str()));
  if (!dir) return fail(system_error_text(errno));
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) entries.push_back({{}, EntryType::Other, system_error_text(errno)});
      return entries;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry& item = entries.emplace_back();
    item.name = fs::path(std::string(name));
    switch (entry->d_type) {
      case DT_DIR:
        item.type = EntryType::Folder;
        break;
      case DT_LNK:
        item.type = EntryType::Link;
        break;
      case DT_REG:
        item.type = EntryType::File;
        break;
      case DT_UNKNOWN: {
        // Some file systems leave the type out of the listing: ask for this entry alone.
        struct stat status {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
          item.error = system_error_text(errno);
        } else {
          item.type = type_from_mode(status.st_mode);
        }
        break;
      }
      default:
        item.type = EntryType::Other;
        break;
    }
  }
}

Result<fs::path> real_path(const fs::path& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return fail(system_error_text(errno));
  fs::path result(resolved);
  std::free(resolved);
  return result;
}

std::optional<std::string> unicode_text(const fs::path& name) {
  if (!is_valid_utf8(name.native())) return std::nullopt;
  return name.native();
}

std::optional<std::string> shown_name(const fs::path& name) { return path_text(name); }

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

bool is_transfer_stage(const fs::path& name) {
  return name.native().starts_with(kTransferStagePrefix);
}

Result<TransferStage> TransferStage::create(const fs::path& folder) {
  OwnedEntry stage =
      TRY(create_owned(folder, std::string(kTransferStagePrefix), /*as_folder=*/true, 0700));
  return TransferStage(std::move(stage.path), stage.fd);
}

TransferStage::TransferStage(TransferStage&& other) noexcept
    : path_(std::move(other.path_)), claim_(std::exchange(other.claim_, -1)) {}

TransferStage::~TransferStage() {
  if (claim_ < 0) return;
  (void)remove_tree(path_);  // still owned while it goes
  ::close(static_cast<int>(claim_));
}

void remove_abandoned_stages(const fs::path& folder) {
  remove_unowned(folder, kTransferStagePrefix);
}

}  // namespace tuckbox::platform
