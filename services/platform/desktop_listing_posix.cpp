/*
 * Lists a POSIX folder's visible entries for the desktop view. For each folder entry,
 * newest_inside walks the content through directory descriptors and keeps the newest modification
 * time. The walk is bounded by one entry budget per top-level folder, shared by reference through
 * the recursion, and by kContentWalkDepth.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "services/platform/desktop_listing.h"
#include "services/platform/platform.h"

namespace tuckbox::platform {
namespace {

std::int64_t milliseconds(const struct stat& status) {
  // Whole seconds in milliseconds plus the nanoseconds cut to milliseconds: tv_sec 2 and tv_nsec
  // 345678901 give 2345.
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

// The newest modification time inside the open folder `fd` (which this takes over), links
// not followed; `budget` counts down the entries still to look at.
std::int64_t newest_inside(int fd, std::int64_t newest, std::size_t& budget, int depth) {
  // A failed fdopendir leaves fd unowned, so it is closed here. Once the DIR holds it, closedir
  // closes it.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return newest;
  }
  while (budget > 0) {
    const dirent* found = readdir(dir);
    if (found == nullptr) break;
    const std::string_view name = found->d_name;
    if (name == "." || name == "..") continue;
    // Every entry but "." and ".." uses up budget at every depth. Once the count reaches 0, this
    // level stops and so do all levels above it.
    --budget;
    struct stat status {};
    // The entry's own status, links not followed: a link's own time counts, and an entry that
    // vanished is skipped.
    if (fstatat(dirfd(dir), found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    newest = std::max(newest, milliseconds(status));
    // The top folder's content is depth 1, so folders are entered down to depth kContentWalkDepth.
    if (S_ISDIR(status.st_mode) && depth < kContentWalkDepth) {
      const int inner =
          openat(dirfd(dir), found->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner >= 0) newest = newest_inside(inner, newest, budget, depth + 1);
    }
  }
  closedir(dir);
  return newest;
}

}  // namespace

Result<std::vector<VisibleEntry>> list_visible_entries(const std::filesystem::path& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return fail(system_error_text(errno));
  std::vector<VisibleEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on failure; clearing errno first lets errno tell
    // the two apart afterwards.
    errno = 0;
    const dirent* found = readdir(dir);
    if (found == nullptr) break;
    const std::string name = found->d_name;
    if (name.empty() || name[0] == '.') continue;  // ".", ".." and hidden entries
    struct stat status {};
    const std::filesystem::path path = folder / name;
    // A link counts as its target; a link whose target is gone as a file of its own.
    if (stat(path.c_str(), &status) != 0 && lstat(path.c_str(), &status) != 0) continue;
    VisibleEntry entry;
    entry.name = name;
    entry.folder = S_ISDIR(status.st_mode);
    // S_ISLNK can be true only after the lstat fallback, so a broken link counts as a plain file,
    // not as special.
    entry.special = !entry.folder && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode);
    entry.size = entry.folder ? 0 : static_cast<std::uint64_t>(status.st_size);
    entry.modified = milliseconds(status);
    entry.content_modified = entry.modified;
    if (entry.folder) {
      std::size_t budget = kContentWalkEntries;
      // Unlike the inner walk, this open follows a link, so a linked folder's content is walked.
      // If it cannot be opened, content_modified stays at modified.
      const int inner = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (inner >= 0) entry.content_modified = newest_inside(inner, entry.modified, budget, 1);
    }
    entries.push_back(std::move(entry));
  }
  // errno is saved before closedir, which could overwrite it.
  const int failure = errno;
  closedir(dir);
  if (failure != 0) return fail(system_error_text(failure));
  return entries;
}

}  // namespace tuckbox::platform
