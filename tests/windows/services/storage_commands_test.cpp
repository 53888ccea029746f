// The storage commands on Windows paths: backslashes, drive roots, numbered names, read-only
// entries and the system's own error codes, against real folders.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/platform/platform.h"
#include "services/storage_scan.h"
#include "services/storage_transfers.h"
#include "tests/windows/support/windows_test_support.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using platform::path_text;
using windows_test::entry_exists;
using windows_test::is_read_only;
using windows_test::mark_read_only;
using windows_test::read_file;
using windows_test::TempFolder;
using windows_test::write_file;

// Each test works in a fresh temporary folder: "Desk top", with a space, is made in SetUp, while
// "Store" is left for the commands to create.
class StorageCommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectoryW(desk().c_str(), nullptr)); }
  fs::path desk() const { return temp_ / L"Desk top"; }
  fs::path storage() const { return temp_ / L"Store"; }
  // The commands take and return UTF-8 text, so paths are compared in that form.
  std::string text(const fs::path& path) const { return path_text(path); }

  TempFolder temp_;
};

TEST_F(StorageCommands, MovesIntoTheCategoryFolderWithNumberedNamesOnCollision) {
  std::vector<std::string> answers;
  for (int i = 0; i < 3; ++i) {
    // The same name every round, with the round's number as content, so each move collides with
    // the files moved before it.
    ASSERT_TRUE(write_file(desk() / L"report.txt", std::to_string(i)));
    // The spaces and the tab around the source text are trimmed before use.
    const auto moved = move_to_storage("  " + text(desk() / L"report.txt") + "\t", text(storage()),
                                       "Work: \"a/b\"");
    ASSERT_TRUE(moved.ok()) << moved.error();
    answers.push_back(moved.value());
  }
  // The category text becomes a folder name character by character: in Work: "a/b" the colon, both
  // quotes and the slash each become _, while the space stays, giving Work_ _a_b_.
  const fs::path category = storage() / L"Work_ _a_b_";
  // The first move keeps the name; the next two get (2) and (3) before the extension.
  EXPECT_EQ(answers, (std::vector<std::string>{text(category / L"report.txt"),
                                               text(category / L"report (2).txt"),
                                               text(category / L"report (3).txt")}));
  // The third file written, with content "2", is the one numbered (3).
  EXPECT_EQ(read_file(category / L"report (3).txt"), "2");
  EXPECT_FALSE(entry_exists(desk() / L"report.txt"));
}

TEST_F(StorageCommands, FoldersAreNumberedNeverMerged) {
  ASSERT_TRUE(platform::create_folders(desk() / L"Photos.old" / L"inner").ok());
  ASSERT_TRUE(write_file(desk() / L"Photos.old" / L"inner" / L"a.jpg", "new"));
  ASSERT_TRUE(platform::create_folders(storage() / L"General" / L"Photos.old").ok());
  ASSERT_TRUE(write_file(storage() / L"General" / L"Photos.old" / L"keep.jpg", "old"));

  // An empty category puts the folder under General.
  const auto moved = move_to_storage(text(desk() / L"Photos.old"), text(storage()), "");
  ASSERT_TRUE(moved.ok()) << moved.error();
  // The number goes before the last dot, so Photos.old becomes Photos (2).old.
  EXPECT_EQ(moved.value(), text(storage() / L"General" / L"Photos (2).old"));
  EXPECT_EQ(read_file(storage() / L"General" / L"Photos (2).old" / L"inner" / L"a.jpg"), "new");
  // The existing folder did not take in the new one's contents.
  EXPECT_FALSE(entry_exists(storage() / L"General" / L"Photos.old" / L"inner"));
}

TEST_F(StorageCommands, CopyAndMoveOutKeepReadOnlyFilesIntact) {
  ASSERT_TRUE(platform::create_folders(storage()).ok());
  ASSERT_TRUE(write_file(storage() / L"ro.txt", "read only"));
  ASSERT_TRUE(mark_read_only(storage() / L"ro.txt"));

  // A backslash inside the destination text is a separator: both new and sub are created.
  const auto copied = copy_to_folder(text(storage() / L"ro.txt"), text(desk() / L"new\\sub"));
  ASSERT_TRUE(copied.ok()) << copied.error();
  EXPECT_EQ(copied.value(), text(desk() / L"new" / L"sub" / L"ro.txt"));
  EXPECT_TRUE(entry_exists(storage() / L"ro.txt"));

  const auto moved = move_out_of_storage(text(storage() / L"ro.txt"), text(desk() / L"new\\sub"));
  ASSERT_TRUE(moved.ok()) << moved.error();
  // The copy left ro.txt in the destination, so the moved file is numbered.
  EXPECT_EQ(moved.value(), text(desk() / L"new" / L"sub" / L"ro (2).txt"));
  EXPECT_FALSE(entry_exists(storage() / L"ro.txt"));
  // The read-only attribute survives the move, and so does the content.
  EXPECT_TRUE(is_read_only(desk() / L"new" / L"sub" / L"ro (2).txt"));
  EXPECT_EQ(read_file(desk() / L"new" / L"sub" / L"ro (2).txt"), "read only");
}

TEST_F(StorageCommands, FailuresNameTheSourceOrCarryTheSystemsCode) {
  const std::string missing = text(desk() / L"gone.txt");
  // Moving into storage trims the leading space and reports the trimmed path in its own wording;
  // copy and move out share a different one.
  EXPECT_EQ(move_to_storage(" " + missing, text(storage()), "Files").error(),
            "Dropped path no longer exists: " + missing);
  EXPECT_EQ(copy_to_folder(missing, text(desk())).error(),
            "Source path does not exist: " + missing);
  EXPECT_EQ(move_out_of_storage(missing, text(desk())).error(),
            "Source path does not exist: " + missing);

  // A drive's root has no name; the destination folders are made before that is found.
  EXPECT_EQ(move_to_storage("C:\\", text(storage()), "Roots").error(),
            "Source path has no file/folder name");
  // The category folder exists even though the command failed.
  EXPECT_TRUE(entry_exists(storage() / L"Roots"));

  ASSERT_TRUE(write_file(desk() / L"item.txt", "x"));
  // A file sits where the storage root should be, so making the folder fails with 183,
  // ERROR_ALREADY_EXISTS, and the text points to Settings.
  ASSERT_TRUE(write_file(temp_ / L"a file", "in the way"));
  const auto root_blocked =
      move_to_storage(text(desk() / L"item.txt"), text(temp_ / L"a file"), "G");
  EXPECT_TRUE(root_blocked.error().starts_with("Could not create storage root " +
                                               text(temp_ / L"a file") + ": "))
      << root_blocked.error();
  EXPECT_TRUE(
      root_blocked.error().ends_with(" (os error 183). Choose another storage folder in Settings."))
      << root_blocked.error();

  // < is not allowed in Windows names, so creating the destination fails with 123,
  // ERROR_INVALID_NAME.
  const auto bad_name = copy_to_folder(text(desk() / L"item.txt"), text(desk() / L"a<b"));
  EXPECT_TRUE(bad_name.error().starts_with("Could not create destination folder: "))
      << bad_name.error();
  EXPECT_TRUE(bad_name.error().ends_with(" (os error 123)")) << bad_name.error();
  // The failure left the source where it was.
  EXPECT_TRUE(entry_exists(desk() / L"item.txt"));
}

TEST_F(StorageCommands, AFolderIsNeverCopiedIntoItself) {
  ASSERT_TRUE(platform::create_folders(desk() / L"Outer" / L"inner").ok());
  // Written in another letter case: the same folder on Windows.
  const auto copied = copy_to_folder(text(desk() / L"Outer"), text(desk() / L"OUTER" / L"inner"));
  // The destination, spelled in another case, lies inside the source, so the copy is refused.
  EXPECT_FALSE(copied.ok());
  // Nothing was partly copied into the folder.
  EXPECT_FALSE(entry_exists(desk() / L"Outer" / L"inner" / L"Outer"));
}

TEST_F(StorageCommands, ScanListsCategoryFoldersByTheirOwnEntries) {
  // Only entries directly in a category folder are listed: the nested deep folder, the empty
  // category and the loose file at the root all stay out.
  ASSERT_TRUE(platform::create_folders(storage() / L"a_b" / L"Folder item" / L"deep").ok());
  ASSERT_TRUE(write_file(storage() / L"a_b" / L"Folder item" / L"deep" / L"x.txt", "x"));
  ASSERT_TRUE(write_file(storage() / L"a_b" / L"note.lnk", "shortcut"));
  ASSERT_TRUE(platform::create_folders(storage() / L"Empty").ok());
  ASSERT_TRUE(write_file(storage() / L"loose.txt", "not in a category"));

  // The spaces around the root text are trimmed.
  const auto scanned = scan_storage(" " + text(storage()) + " ");
  ASSERT_TRUE(scanned.ok()) << scanned.error();
  std::vector<std::string> seen;
  for (const StorageEntry& entry : scanned.value()) {
    seen.push_back(entry.group + "|" + entry.name + "|" + entry.kind + "|" + entry.path);
  }
  // Sorted, so the test does not depend on the order scan_storage returns.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "a_b|Folder item|folder|" + text(storage() / L"a_b" / L"Folder item"),
                      "a_b|note.lnk|file|" + text(storage() / L"a_b" / L"note.lnk"),
                  }));

  // A root that does not exist yet is created and scans as empty.
  const auto created = scan_storage(text(temp_ / L"new root"));
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_TRUE(created.value().empty());
  EXPECT_EQ(platform::path_kind(temp_ / L"new root"), platform::PathKind::Folder);
}

}  // namespace
}  // namespace tuckbox
