// Prints figures for check_targets (not a test: nothing here passes or fails): 5,000 item
// targets, as many as a large dock marks at once, checked in one request. Nine in ten exist
// (files, folders and links to them), the rest are gone (deleted files, dangling links,
// vanished folders). Timed twice: the service alone, and the whole request as the host
// handles it (JSON text in, command table, JSON text out).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "services/target_check.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTargets = 5000;
constexpr int kFolders = 50;
constexpr int kRuns = 21;

double time_ms(const std::function<void()>& body) {
  const auto start = Clock::now();
  body();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median_ms(const std::function<void()>& body) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) times.push_back(time_ms(body));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void touch(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

// The targets, spread over category folders as storage holds them; every tenth is missing.
std::vector<std::string> make_targets(const fs::path& root) {
  std::vector<std::string> targets;
  for (int i = 0; i < kTargets; ++i) {
    const fs::path folder = root / ("Category " + std::to_string(i % kFolders));
    fs::create_directories(folder);
    const fs::path target = folder / ("item-" + std::to_string(i) + ".pdf");
    switch (i % 20) {
      case 0:  // deleted outside the dock
        break;
      case 10:  // a link whose target went
        fs::create_symlink(root / "removed" / std::to_string(i), target);
        break;
      case 5:
        fs::create_directory(target);
        break;
      case 15:
        touch(folder / "linked.pdf");
        fs::create_symlink(folder / "linked.pdf", target);
        break;
      default:
        touch(target);
    }
    targets.push_back(target.string());
  }
  return targets;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/tuckbox-bench-targets-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  const std::vector<std::string> targets = make_targets(root);
  const std::string request = nlohmann::json{{"paths", targets}}.dump();

  std::size_t found = 0;
  const double first = time_ms([&] {
    const auto answer = tuckbox::check_targets(targets);
    found = static_cast<std::size_t>(std::count(answer.begin(), answer.end(), true));
  });
  const double service = median_ms([&] { (void)tuckbox::check_targets(targets); });
  std::size_t answer_bytes = 0;
  const double request_ms = median_ms([&] {
    const auto answer = tuckbox::run_command("check_targets", nlohmann::json::parse(request), {});
    answer_bytes = answer.value.dump().size();
  });

  std::printf("check_targets over %d targets (%zu exist, %zu missing), median of %d runs:\n",
              kTargets, found, targets.size() - found, kRuns);
  std::printf("  first run (caches warm from making the files): %8.2f ms\n", first);
  std::printf("  the service alone:                             %8.2f ms\n", service);
  std::printf(
      "  the whole request, JSON text in and out:       %8.2f ms  (goal <= 100 ms;"
      " %zu bytes in, %zu out)\n",
      request_ms, request.size(), answer_bytes);

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
