/*
 * Builds the per-process test home. isolate_home makes a uniquely named folder under the system
 * temporary folder and lays out a home in it with the XDG user folders, a config file naming them
 * and a runtime folder. It then points HOME, the XDG variables and the session bus address into
 * that folder. root() holds the folder for test_home, fresh_folder and remove_isolated_home, so
 * isolate_home must run first. The known-folder helpers answer fixed paths in the home on POSIX,
 * and on Windows the system's answers, asked once. write_file and read_file are whole-file
 * helpers.
 */
#include "tests/support/isolated_home.h"

#include "services/platform/platform.h"

#include <stdlib.h>

#include <atomic>
#include <random>
#include <fstream>
#include <stdexcept>

namespace tuckbox::testing {
namespace {

namespace fs = std::filesystem;

// A function-local static, so the path is set at run time by isolate_home and shared by every
// helper; it stays empty until then.
fs::path& root() {
  static fs::path folder;
  return folder;
}

void set_variable(const char* name, const std::string& value) {
#ifdef _WIN32
  ::_putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

void set_variable(const char* name, const fs::path& value) { set_variable(name, value.string()); }

// create_directory returns false for a folder that already exists, so the loop draws new random
// numbers until it makes one of its own.
fs::path make_unique_folder() {
  std::random_device seed;
  for (;;) {
    const fs::path candidate =
        fs::temp_directory_path() / ("tuckbox-test-" + std::to_string(seed()));
    if (fs::create_directory(candidate)) return candidate;
  }
}

}  // namespace

const fs::path& test_home() {
  // Computed on the first call only, so calling it before isolate_home would keep a path outside
  // the temporary folder for the rest of the process.
  static const fs::path home = root() / "home";
  return home;
}

fs::path fresh_folder(std::string_view label) {
  // The counter keeps folders apart when a label is used twice: fresh_folder("copy") twice gives
  // work/copy-1 and then work/copy-2.
  static std::atomic<int> counter{0};
  fs::path folder = root() / "work" / (std::string(label) + "-" + std::to_string(++counter));
  fs::create_directories(folder);
  return folder;
}

void write_file(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char buffer[65536];
  // The last read is short and sets failbit, but gcount still reports the bytes it got, so the
  // tail is kept; a file that cannot be opened gives an empty text.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}

bool home_is_isolated() {
#ifdef _WIN32
  const char* throwaway = ::getenv("TUCKBOX_THROWAWAY_PROFILE");
  return throwaway != nullptr && std::string_view(throwaway) == "1";
#else
  return true;
#endif
}

#ifdef _WIN32
// Asked once: a test may remove the folder, and the system then no longer reports it.
fs::path roaming_folder() {
  static const fs::path folder =
      platform::known_folder(platform::KnownFolder::RoamingAppData).value_or(fs::path());
  return folder;
}
fs::path documents_folder() {
  static const fs::path folder =
      platform::known_folder(platform::KnownFolder::Documents).value_or(fs::path());
  return folder;
}
fs::path desktop_folder() {
  static const fs::path folder =
      platform::known_folder(platform::KnownFolder::Desktop).value_or(fs::path());
  return folder;
}
#else
fs::path roaming_folder() { return test_home() / ".config"; }
fs::path documents_folder() { return test_home() / "Documents"; }
fs::path desktop_folder() { return test_home() / "Desktop"; }
#endif

void isolate_home() {
  root() = make_unique_folder();

  const fs::path home = test_home();
  for (const char* folder : {"Desktop", "Documents", "Downloads", "Pictures"}) {
    fs::create_directories(home / folder);
  }
  fs::create_directories(root() / "runtime");
  // Names each user folder relative to $HOME, so lookups that read this file land in the folders
  // just created.
  write_file(home / ".config" / "user-dirs.dirs",
             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
             "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
             "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");

  // Set after the folders exist and before the tests start, so the first reader of these variables
  // already sees the test home.
  set_variable("HOME", home);
  set_variable("XDG_CONFIG_HOME", home / ".config");
  set_variable("XDG_CONFIG_DIRS", root() / "system-config");  // not the machine's /etc/xdg
  set_variable("XDG_DATA_HOME", home / ".local" / "share");
  set_variable("XDG_CACHE_HOME", home / ".cache");
  set_variable("XDG_STATE_HOME", home / ".local" / "state");
  set_variable("XDG_RUNTIME_DIR", root() / "runtime");
  // No session bus: nothing may reach the real desktop, and GLib must not start a bus daemon.
  set_variable("DBUS_SESSION_BUS_ADDRESS", std::string("disabled:"));
}

void remove_isolated_home() {
  // Nothing to remove when isolate_home never ran; the error_code overload does not throw, so a
  // failed removal cannot change the exit code.
  if (root().empty()) return;
  std::error_code ignored;
  fs::remove_all(root(), ignored);
}

}  // namespace tuckbox::testing
