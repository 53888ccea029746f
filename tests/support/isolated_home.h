#pragma once
// Every test process runs with HOME and the XDG variables pointed into a fresh temporary
// folder, set before anything reads them (GLib caches the known folders on first use). Under
// CTest each test is its own process and so gets its own home; running a test binary by hand
// shares one home between its tests, so tests clean what they rely on.

#include <filesystem>
#include <string>
#include <string_view>

namespace tuckbox::testing {

// The test process's home folder; it holds Desktop, Documents, Downloads and Pictures, which
// the XDG user-dirs file of the home names.
const std::filesystem::path& test_home();
// A new empty folder for one test, inside the process's temporary area.
std::filesystem::path fresh_folder(std::string_view label);
// Writes a whole file (creating parent folders).
void write_file(const std::filesystem::path& path, std::string_view bytes);
// Reads a whole file; an empty text when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// True when tests may create and remove the user's folders. On POSIX the known folders follow
// HOME and the XDG variables, which point into the test's own folder. Windows answers them
// from the user's profile whatever the environment says, so there they are only touched when
// TUCKBOX_THROWAWAY_PROFILE=1 says the profile is a throwaway one (a private Wine prefix).
bool home_is_isolated();

// The folders the tests expect the services to use: on POSIX fixed places in the test home
// (so the known-folder lookup is checked too), on Windows what the system reports.
std::filesystem::path roaming_folder();  // the parent of the config folder
std::filesystem::path documents_folder();
std::filesystem::path desktop_folder();

// Called by the tests' main before anything else.
void isolate_home();
void remove_isolated_home();

}  // namespace tuckbox::testing
