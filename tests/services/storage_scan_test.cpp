/*
 * Tests for scan_storage, which turns a storage setting given as text into a flat list of
 * StorageEntry records, one per item one level below each category folder. Each test builds a tree
 * in the fixture's fresh folder, scans it, and checks each entry's group, name, path text and
 * kind. The helper sorted makes those checks independent of listing order, except in the one test
 * that is about that order. The tests cover blank and padded settings, links, names that are not
 * Unicode text, and a root that cannot be created.
 */
#include "services/storage_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "services/platform/platform.h"
#include "services/storage_locations.h"
#include "tests/services/storage_test_support.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using platform::path_text;
using testing::write_file;

using ScanTest = testing::TempFolderTest;

// Orders entries by path text so the indexed checks below do not depend on the file system's
// listing order; the vector is taken by value and returned sorted.
std::vector<StorageEntry> sorted(std::vector<StorageEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });
  return entries;
}

// The path is compared as path_text, the same text form the scan reports, and a wrong kind names
// the entry in the failure message.
void expect_entry(const StorageEntry& entry, const std::string& group, const std::string& name,
                  const fs::path& path, const std::string& kind) {
  EXPECT_EQ(entry.group, group);
  EXPECT_EQ(entry.name, name);
  EXPECT_EQ(entry.path, path_text(path));
  EXPECT_EQ(entry.kind, kind) << name;
}

TEST_F(ScanTest, AMissingRootIsCreatedAndEmpty) {
  const fs::path storage = root() / "new" / "storage";
  // The padded setting is trimmed, and the two missing levels are created rather than refused.
  const auto scanned = scan_storage("  " + path_text(storage) + " ");
  ASSERT_TRUE(scanned) << scanned.error();
  EXPECT_TRUE(scanned.value().empty());
  EXPECT_TRUE(fs::is_directory(storage));
}

TEST_F(ScanTest, ABlankSettingScansTheDefaultFolder) {
  const auto default_root = resolve_default_storage_dir();
  ASSERT_TRUE(default_root) << default_root.error();
  // This writes into the real default folder, not the fixture's, so its Files category is removed
  // at the end.
  write_file(default_root.value() / "Files" / "default-scan.txt", "");
  const auto scanned = scan_storage("\t");
  ASSERT_TRUE(scanned) << scanned.error();
  const auto& entries = scanned.value();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                          [](const auto& e) { return e.name == "default-scan.txt"; }));
  fs::remove_all(default_root.value() / "Files");
}

TEST_F(ScanTest, ReportsTwoLevelsWithKindsFromTheEntriesThemselves) {
  const fs::path storage = root() / "storage";
  // Neither a file directly in the root nor the empty Empty folder adds an entry.
  write_file(storage / "loose.txt", "files in the root are no category");
  write_file(storage / "a_b" / "report.txt", "");
  write_file(storage / "a_b" / ".hidden", "");
  write_file(storage / "a_b" / "Album" / "photo.jpg", "");
  write_file(storage / "a_b" / "shortcut.lnk", "");
  fs::create_directories(storage / "Empty");

  const auto scanned = scan_storage(path_text(storage));
  ASSERT_TRUE(scanned) << scanned.error();
  const auto entries = sorted(scanned.value());
  // The subfolder Album is one entry and its photo is not descended into; the .lnk file counts as
  // a plain file.
  ASSERT_EQ(entries.size(), 4u);
  expect_entry(entries[0], "a_b", ".hidden", storage / "a_b" / ".hidden", "file");
  expect_entry(entries[1], "a_b", "Album", storage / "a_b" / "Album", "folder");
  expect_entry(entries[2], "a_b", "report.txt", storage / "a_b" / "report.txt", "file");
  expect_entry(entries[3], "a_b", "shortcut.lnk", storage / "a_b" / "shortcut.lnk", "file");
}

TEST_F(ScanTest, LinkedCategoriesAreFollowedLinkedItemsAreNot) {
  TUCKBOX_SKIP_WITHOUT_LINKS();
  const fs::path storage = root() / "storage";
  write_file(storage / "a_b" / "report.txt", "");
  write_file(root() / "outside" / "Linked" / "far.txt", "");
  fs::create_directory_symlink(root() / "outside" / "Linked", storage / "a_b" / "folder-link");
  fs::create_directory_symlink(root() / "outside" / "Linked", storage / "Linked");
  fs::create_symlink(root() / "gone", storage / "dangling-category");

  const auto scanned = scan_storage(path_text(storage));
  ASSERT_TRUE(scanned) << scanned.error();
  const auto entries = sorted(scanned.value());
  // The category link Linked is followed and its far.txt listed, the item link folder-link is a
  // single entry of kind file, and dangling-category adds nothing.
  ASSERT_EQ(entries.size(), 3u);
  expect_entry(entries[0], "Linked", "far.txt", storage / "Linked" / "far.txt", "file");
  expect_entry(entries[1], "a_b", "folder-link", storage / "a_b" / "folder-link", "file");
  expect_entry(entries[2], "a_b", "report.txt", storage / "a_b" / "report.txt", "file");
}

TEST_F(ScanTest, KeepsTheSystemsListingOrder) {
  const fs::path storage = root() / "storage";
  for (const char* group : {"Zeta", "Alpha", "Mid"}) {
    for (int i = 0; i < 20; ++i) write_file(storage / group / ("item-" + std::to_string(i)), "");
  }
  std::vector<std::string> expected;
  // The expected order comes from the same two-level directory_iterator walk, left unsorted, so
  // the scan must not reorder what the system lists.
  for (const auto& group : fs::directory_iterator(storage)) {
    for (const auto& item : fs::directory_iterator(group.path())) {
      expected.push_back(path_text(item.path()));
    }
  }
  const auto scanned = scan_storage(path_text(storage));
  ASSERT_TRUE(scanned) << scanned.error();
  std::vector<std::string> paths;
  for (const auto& entry : scanned.value()) paths.push_back(entry.path);
  EXPECT_EQ(paths, expected);
}

TEST_F(ScanTest, NamesThatAreNotUnicodeText) {
  const fs::path storage = root() / "storage";
  const fs::path not_unicode = testing::not_unicode_name();
  // Made through the platform layer: the standard library cannot convert such names. Windows
  // stores unpaired surrogates; Wine refuses them.
  if (const Status made = platform::create_folders(storage / not_unicode); !made) {
    GTEST_SKIP() << "needs a file system that keeps names that are not Unicode text: "
                 << made.error();
  }
  ASSERT_TRUE(platform::create_folders(storage / "Cat"));
  ASSERT_TRUE(platform::replace_file_atomically(storage / not_unicode / "x", ""));
  ASSERT_TRUE(platform::replace_file_atomically(storage / "Cat" / not_unicode, ""));
  const auto scanned = scan_storage(path_text(storage));
  ASSERT_TRUE(scanned) << scanned.error();
  const auto entries = sorted(scanned.value());
  ASSERT_EQ(entries.size(), 2u);
#ifdef _WIN32
  // U+FFFD for each of the two units: such names stay out of reach.
  const fs::path shown_path = platform::path_from_text("\xef\xbf\xbd\xef\xbf\xbd");
  const std::string shown = "Item";
#else
  // The lossless text form, which leads back to the bytes.
  const fs::path shown_path = not_unicode;
  const std::string shown =
      "\xef\xbf\xbd"
      "FF\xef\xbf\xbd"
      "FE";
#endif
  expect_entry(entries[0], "Cat", shown, storage / "Cat" / shown_path, "file");
  // The category whose name is not text is reported under group General, while its path still
  // carries the shown form.
  expect_entry(entries[1], "General", "x", storage / shown_path / "x", "file");
}

TEST_F(ScanTest, ARootThatCannotBeMadeEndsTheScan) {
  // A file stands where a parent of the root would be made, so creating the root fails with
  // ENOTDIR and the scan returns that error instead of an empty list.
  write_file(root() / "file", "");
  const auto not_created = scan_storage(path_text(root() / "file" / "storage"));
  ASSERT_FALSE(not_created);
  testing::expect_system_failure(not_created.error(),
                                 "Could not create/read storage root: ", ENOTDIR);
}

}  // namespace
}  // namespace tuckbox
