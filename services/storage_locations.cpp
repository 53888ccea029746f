/*
 * Finds and creates the folders the program stores into: the default storage folder, the Desktop,
 * and a root given as text, which falls back to the default when blank. It also turns category
 * names into folder names. It checks a root by creating it, then writing and removing a probe
 * folder inside it.
 */
#include "services/storage_locations.h"

#include <random>
#include <string_view>

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/base/text.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStorageFolderName = "Tuckbox_Storage";
constexpr std::string_view kReplacedCharacters = "\"*/:<>?\\|";

}  // namespace

// Documents comes first, then the profile folder. The storage folder is created before its path is
// returned, so callers always receive an existing folder.
Result<fs::path> resolve_default_storage_dir() {
  auto parent = platform::known_folder(platform::KnownFolder::Documents);
  if (!parent) parent = platform::known_folder(platform::KnownFolder::Profile);
  if (!parent) return fail("Could not locate Documents or Home folder: unknown path");
  fs::path folder = *parent / std::string(kStorageFolderName);
  TRY(with_prefix("Could not create Tuckbox storage folder: ", platform::create_folders(folder)));
  return folder;
}

Result<fs::path> resolve_desktop_dir() {
  auto folder = platform::known_folder(platform::KnownFolder::Desktop);
  if (!folder) {
    auto profile = platform::known_folder(platform::KnownFolder::Profile);
    if (!profile) return fail("Could not locate Desktop folder: unknown path");
    // With no known Desktop, the profile's "Desktop" subfolder is used and created when missing.
    folder = *profile / "Desktop";
  }
  TRY(with_prefix("Could not create/access Desktop folder: ", platform::create_folders(*folder)));
  return *folder;
}

Result<fs::path> resolve_storage_root(std::string_view storage_text) {
  const std::string_view trimmed = trim_white_space(storage_text);
  if (trimmed.empty()) return resolve_default_storage_dir();
  return platform::path_from_text(trimmed);
}

std::string category_folder_name(std::string_view category_name) {
  // The replaced characters are all ASCII, so a byte-wise pass never splits a character.
  std::string name(category_name);
  for (char& c : name) {
    if (kReplacedCharacters.find(c) != std::string_view::npos) c = '_';
  }
  // For example, " ..a:b.. " becomes " ..a_b.. ", is trimmed to "..a_b..", and then loses its
  // outer dots to give "a_b". A name of only dots and white space gives "General".
  std::string_view folder = trim_white_space(name);
  while (!folder.empty() && folder.front() == '.') folder.remove_prefix(1);
  while (!folder.empty() && folder.back() == '.') folder.remove_suffix(1);
  if (folder.empty()) return "General";
  return std::string(folder);
}

Result<std::string> get_default_storage_dir() {
  return platform::path_text(TRY(resolve_default_storage_dir()));
}

Result<std::string> get_desktop_dir() { return platform::path_text(TRY(resolve_desktop_dir())); }

namespace {

// A folder of a fresh name in `root` holding one written file, removed again.
Status write_probe(const fs::path& root) {
  std::random_device random;
  // Up to 16 random names are tried. A taken name moves on to the next attempt, and any other
  // failure to create the folder ends the check.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path probe = root / (".tuckbox-write-check-" + std::to_string(random()));
    const platform::FileOpResult made = platform::create_folder_exclusive(probe);
    if (made.outcome == platform::FileOpOutcome::TargetExists) continue;
    if (!made.ok()) return fail(made.error);
    Status written = platform::replace_file_atomically(probe / "check", "tuckbox");
    // The probe folder is removed even when the write failed; the write's failure is reported
    // ahead of the removal's.
    Status removed = platform::remove_tree(probe);
    if (!written) return written;
    return removed;
  }
  return fail("no free name for a test file");
}

}  // namespace

Result<std::string> check_storage_dir(std::string_view storage_dir) {
  const fs::path root = TRY(resolve_storage_root(storage_dir));
  // Every failure below is worded with the resolved folder's path, so the message names the folder
  // that was actually tried.
  const std::string prefix = "Could not use storage folder " + platform::path_text(root) + ": ";
  TRY(with_prefix(prefix, platform::create_folders(root)));
  TRY(with_prefix(prefix, write_probe(root)));
  return platform::path_text(root);
}

}  // namespace tuckbox
