#pragma once
// A private temporary folder per test, with HOME and the XDG folders pointed into one
// process-wide temporary home (GLib reads them once), so no test touches the user's files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tuckbox::testing {

namespace fs = std::filesystem;

inline fs::path make_temp_folder(const char* prefix, const fs::path& base = fs::temp_directory_path()) {
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return fs::path(pattern);
}

// The home of the whole test process, made before any test runs.
inline const fs::path& test_home() {
  static const fs::path home = [] {
    fs::path folder = make_temp_folder("tuckbox-home-");
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / ".cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder / ".local/state").c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::unsetenv("XDG_DESKTOP_DIR");
    return folder;
  }();
  return home;
}

class HomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { (void)test_home(); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(test_home(), ignored);
  }
};

// A fresh folder for one test, removed afterwards (read-only parts included).
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)test_home();
    root_ = make_temp_folder("tuckbox-test-");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

inline void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Buffered reads: GCC 12 at -O2 warns about null dereferences inside istreambuf_iterator.
inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}

inline ino_t inode_of(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace tuckbox::testing

// Registers the home environment once per test program.
#define TUCKBOX_TEST_HOME()                                                                \
  [[maybe_unused]] static ::testing::Environment* const tuckbox_home_environment =        \
      ::testing::AddGlobalTestEnvironment(new ::tuckbox::testing::HomeEnvironment)

#include <sys/wait.h>

#include <functional>

namespace tuckbox::testing {

inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as the user nobody and answers the text it returned, so that
// permission checks apply (this test process usually runs as root, which bypasses them).
inline std::string run_as_nobody(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string answer = "could not become nobody";
    if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) answer = body();
    [[maybe_unused]] const ssize_t written = ::write(channel[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return answer;
}

}  // namespace tuckbox::testing
