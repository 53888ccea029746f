#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "services/platform/desktop_listing.h"
#include "services/platform/platform.h"

namespace tuckbox::platform {

Result<std::vector<VisibleEntry>> list_visible_entries(const std::filesystem::path& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return fail(system_error_text(errno));
  std::vector<VisibleEntry> entries;
  for (;;) {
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
    entry.size = entry.folder ? 0 : static_cast<std::uint64_t>(status.st_size);
    entry.modified =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    entries.push_back(std::move(entry));
  }
  const int failure = errno;
  closedir(dir);
  if (failure != 0) return fail(system_error_text(failure));
  return entries;
}

}  // namespace tuckbox::platform
