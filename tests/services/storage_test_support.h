#pragma once
// Fixtures of the storage tests, on every platform: a fresh folder per test inside the test
// process's isolated home area (tests/support), file identities to tell a rename
// from a copy, environment changes that are undone, and the check for symbolic links, which
// Wine (and Windows without the privilege) does not create.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "services/platform/file_ops.h"
#include "tests/support/isolated_home.h"
#include "tests/support/system_errors.h"

namespace tuckbox::testing {

namespace fs = std::filesystem;

// Sets (or, with no value, removes) an environment variable of the test process and its
// children.
inline void set_environment(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

// Environment changes for one test, undone in reverse order when it ends.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
      set_environment(saved->first, saved->second);
    }
  }

  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* current = std::getenv(name.c_str());
    saved_.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
    set_environment(name, value);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The identity of an entry itself (a link is not followed): equal before and after a rename,
// different for a copy. All zero when the entry cannot be queried.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FileIdentity& identity) {
  return out << identity.volume << ":" << identity.index;
}

inline FileIdentity file_identity(const fs::path& path) {
#ifdef _WIN32
  const HANDLE entry = CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL known = GetFileInformationByHandle(entry, &information);
  CloseHandle(entry);
  if (!known) return {};
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
#else
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return {};
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
#endif
}

// A two-unit name that is no Unicode text: bytes that are never UTF-8 on POSIX, unpaired
// surrogates on Windows.
inline fs::path not_unicode_name() {
#ifdef _WIN32
  return fs::path(std::wstring{wchar_t(0xD800), wchar_t(0xD801)});
#else
  return fs::path("\xff\xfe");
#endif
}

// True when symbolic links can be made in `folder` (tried once per call, then removed).
inline bool can_make_links(const fs::path& folder) {
  std::error_code error;
  const fs::path probe = folder / "link-probe";
  fs::create_directory_symlink(folder, probe, error);
  if (error) return false;
  fs::remove(probe, error);
  return true;
}

// A fresh folder for one test, removed afterwards (read-only parts included).
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = fresh_folder("storage"); }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    (void)platform::remove_tree(root_);
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

}  // namespace tuckbox::testing

// For tests whose subject is a symbolic link.
#define TUCKBOX_SKIP_WITHOUT_LINKS()                                             \
  do {                                                                           \
    if (!::tuckbox::testing::can_make_links(root())) {                           \
      GTEST_SKIP() << "needs symbolic links, which this system does not create"; \
    }                                                                            \
  } while (false)
