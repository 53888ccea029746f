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

// Called by the tests' main before anything else.
void isolate_home();
void remove_isolated_home();

}  // namespace tuckbox::testing
