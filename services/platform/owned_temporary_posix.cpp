#include "services/platform/owned_temporary_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"

namespace tuckbox::platform {
namespace {

namespace fs = std::filesystem;

std::string random_token() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string token;
  for (int i = 0; i < 10; ++i) token.push_back(kDigits[generator() % (sizeof(kDigits) - 1)]);
  return token;
}

bool same_entry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while `fd` is still the entry named `path`: a clean-up may have taken the entry between
// its creation and the lock.
bool still_named(int fd, const fs::path& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         same_entry(held, named);
}

}  // namespace

Result<OwnedEntry> create_owned(const fs::path& folder, const std::string& prefix, bool as_folder,
                                mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path = folder / (prefix + random_token());
    int fd = -1;
    if (as_folder) {
      if (::mkdir(path.c_str(), mode) != 0) {
        if (errno == EEXIST) continue;
        return fail(system_error_text(errno));
      }
      fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;  // taken by a clean-up before it was locked
    } else {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) return fail(system_error_text(errno));
    // Waits only while a clean-up looks at this very entry.
    if (::flock(fd, LOCK_EX) != 0) {
      const int code = errno;
      ::close(fd);
      (void)remove_tree(path);
      return fail(system_error_text(code));
    }
    if (still_named(fd, path)) return OwnedEntry{fd, path};
    ::close(fd);  // lost to a clean-up: take another name
  }
  return fail(system_error_text(EEXIST));
}

void remove_unowned(const fs::path& folder, std::string_view prefix) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (std::string_view(entry->d_name).starts_with(prefix)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  for (const std::string& name : names) {
    const fs::path path = folder / name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Removed while still locked, so no new owner can come between the test and the removal.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_named(fd, path)) (void)remove_tree(path);
    ::close(fd);
  }
}

}  // namespace tuckbox::platform
