#pragma once
// Stand-ins for the desktop programs that the launcher starts (xdg-open, gio, settings
// programs): small scripts in a folder that the test puts first on PATH. Each run leaves a
// record of its arguments, which the test waits for, since started programs are never waited
// for by the code under test.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tuckbox::testing {

struct RecordedCall {
  std::string program;
  std::vector<std::string> arguments;
};

class RecordedPrograms {
 public:
  explicit RecordedPrograms(const std::filesystem::path& folder);

  const std::filesystem::path& bin() const { return bin_; }
  // An executable named `name` that records its arguments.
  void add(std::string_view name) const;
  // An executable file named `name` whose content cannot be executed.
  void add_broken(std::string_view name) const;
  // Waits until `count` calls are recorded (or the time is up) and answers what was recorded.
  std::vector<RecordedCall> wait_for_calls(
      std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // The calls recorded so far.
  std::vector<RecordedCall> calls() const;

 private:
  std::filesystem::path bin_;
  std::filesystem::path records_;
};

// Sets PATH to exactly `folders` (joined by ':') for the test process and its children, and
// restores the previous value when it goes out of scope.
class ScopedPath {
 public:
  explicit ScopedPath(const std::vector<std::filesystem::path>& folders);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string previous_;
  bool had_previous_ = false;
};

}  // namespace tuckbox::testing
