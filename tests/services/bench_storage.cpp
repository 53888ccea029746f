// Prints figures for the storage commands (not a test: nothing here passes or fails):
// - scan_storage over 50,000 entries in 50 category folders, next to `find ROOT -mindepth 2
//   -maxdepth 2` over the same tree (medians and their ratio);
// - move_to_storage of a 1 GiB (sparse) file within one volume, which must be one rename.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/storage_scan.h"
#include "services/storage_transfers.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCategories = 50;
constexpr int kEntriesPerCategory = 1000;
constexpr int kRuns = 21;

double median_ms(int runs, const std::function<void()>& body) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    body();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void touch(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

// Every tenth entry is a folder holding one file, so that kinds differ and the scan must not
// descend into them.
void build_tree(const fs::path& storage) {
  for (int c = 0; c < kCategories; ++c) {
    const fs::path category = storage / ("Category " + std::to_string(c));
    fs::create_directories(category);
    for (int i = 0; i < kEntriesPerCategory; ++i) {
      const fs::path entry = category / ("item-" + std::to_string(i) + ".txt");
      if (i % 10 == 0) {
        fs::create_directory(entry);
        touch(entry / "inside.txt");
      } else {
        touch(entry);
      }
    }
  }
}

// Runs find with its output thrown away, as a program would whose output is not read.
void run_find(const fs::path& storage) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::execlp("find", "find", storage.c_str(), "-mindepth", "2", "-maxdepth", "2",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "tuckbox-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path base(pattern);
  const fs::path storage = base / "storage";

  std::printf("building %d entries in %d category folders under %s ...\n",
              kCategories * kEntriesPerCategory, kCategories, base.c_str());
  build_tree(storage);

  size_t reported = 0;
  const double scan_ms = median_ms(kRuns, [&] {
    auto scanned = tuckbox::scan_storage(storage.string());
    reported = scanned ? scanned.value().size() : 0;
  });
  const double find_ms = median_ms(kRuns, [&] { run_find(storage); });
  std::printf("scan_storage: median %.2f ms over %d runs (%zu entries)\n", scan_ms, kRuns,
              reported);
  std::printf("find -mindepth 2 -maxdepth 2: median %.2f ms over %d runs\n", find_ms, kRuns);
  std::printf("ratio scan/find: %.2f (goal <= 1.3)\n", scan_ms / find_ms);

  // A 1 GiB file made sparse, so that making it costs nothing; the move must be a rename.
  const fs::path desk = base / "desk";
  fs::create_directories(desk);
  std::vector<double> move_times;
  bool all_renames = true;
  for (int i = 0; i < 5; ++i) {
    const fs::path big = desk / ("big-" + std::to_string(i) + ".bin");
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || ::ftruncate(fd, off_t{1} << 30) != 0) return 1;
    ::close(fd);
    struct stat before {};
    ::stat(big.c_str(), &before);
    const auto start = Clock::now();
    const auto moved = tuckbox::move_to_storage(big.string(), storage.string(), "Large");
    move_times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    struct stat after {};
    if (!moved || ::stat(moved.value().c_str(), &after) != 0 || after.st_ino != before.st_ino) {
      all_renames = false;
    }
  }
  std::sort(move_times.begin(), move_times.end());
  std::printf(
      "move_to_storage of a 1 GiB file within one volume: median %.3f ms over 5 runs (%s)\n",
      move_times[2], all_renames ? "same inode: a rename" : "NOT a rename");

  std::error_code ignored;
  fs::remove_all(base, ignored);
  return 0;
}
