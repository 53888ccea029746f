/*
 * Creates one private temporary folder per process, points the environment into it and seeds it
 * with a small fixed tree of files. sandbox() builds the folder on its first call through a
 * function-local static, so the environment is changed before whatever first asks for the path
 * reads it. The working directory moves there too, so relative paths resolve inside it.
 * restore_sandbox_tree can first wipe everything except empty-bin, then rewrites only the seed
 * files that are absent.
 */
#include "tests/fuzz/sandbox.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tuckbox::fuzzing {
namespace {

namespace fs = std::filesystem;

fs::path make_sandbox() {
  std::string pattern = (fs::temp_directory_path() / "tuckbox-fuzz-XXXXXX").string();
  // mkdtemp replaces the six X's in place, which is why the pattern is a mutable string; nothing
  // later can work without the folder, so a failure aborts.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  const fs::path folder(pattern);
  fs::create_directories(folder / "home" / ".config");
  // empty-bin becomes the whole PATH below, so a program looked up by name is never found.
  fs::create_directories(folder / "empty-bin");
  ::setenv("HOME", (folder / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (folder / "home" / ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (folder / "home" / ".local" / "share").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (folder / "home").c_str(), 1);
  ::setenv("PATH", (folder / "empty-bin").c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  ::chdir(folder.c_str());
  return folder;
}

void write(const fs::path& path, const char* text) {
  // An existing entry is left as it is, so without a full wipe a seed file that a run changed
  // keeps its changed content.
  if (fs::exists(path)) return;
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace

const fs::path& sandbox() {
  static const fs::path folder = make_sandbox();
  return folder;
}

void restore_sandbox_tree(bool from_scratch) {
  const fs::path& root = sandbox();
  std::error_code ignored;
  if (from_scratch) {
    for (const auto& entry : fs::directory_iterator(root, ignored)) {
      // empty-bin survives the wipe because PATH still points at it.
      if (entry.path().filename() != "empty-bin") fs::remove_all(entry.path(), ignored);
    }
  }
  write(root / "home" / "Desktop" / "report.txt", "report");
  write(root / "desk" / "Photos" / "a.jpg", "a");
  write(root / "desk" / "Photos" / "sub" / "b.jpg", "b");
  write(root / "desk" / ".env", "hidden");
  write(root / "store" / "Files" / "report.txt", "stored");
  write(root / "store" / "Files" / "report (2).txt", "stored 2");
  fs::create_directories(root / "store" / "Empty", ignored);
  fs::create_directories(root / "out", ignored);
}

}  // namespace tuckbox::fuzzing
