/*
 * Exercises the POSIX file primitives the storage code relies on: renames that refuse to replace,
 * exclusive copies, typed folder listings and tree removal that follows no links. Each test runs
 * in a fresh temporary folder from TempFolderTest and builds its files with write_file. Results
 * are checked through FileOpOutcome or through error texts of the form "message (os error N)".
 * file_identity shows that a rename moved the same object. The read-only removal test needs root
 * so it can give files to nobody and run remove_tree as that user.
 */
#include "services/platform/file_ops_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/services/run_as_nobody_posix.h"
#include "tests/services/storage_test_support.h"

namespace tuckbox::platform {
namespace {

namespace fs = std::filesystem;
using tuckbox::testing::file_identity;
using tuckbox::testing::read_file;
using tuckbox::testing::run_as_nobody;
using tuckbox::testing::write_file;

using FileOpsTest = tuckbox::testing::TempFolderTest;

TEST_F(FileOpsTest, RenamesNeverReplace) {
  write_file(root() / "a.txt", "a");
  write_file(root() / "b.txt", "b");
  write_file(root() / "dir" / "inner.txt", "inner");
  fs::create_directories(root() / "other-dir");
  // Both rename functions run the same cases. A file onto a file, a folder onto a folder and a
  // folder onto a file all give TargetExists, and both sides stay untouched. Even the empty target
  // folder, which rename(2) would replace, survives.
  for (auto rename : {&rename_no_replace, &rename_by_placeholder}) {
    EXPECT_EQ(rename(root() / "a.txt", root() / "b.txt").outcome, FileOpOutcome::TargetExists);
    EXPECT_EQ(rename(root() / "dir", root() / "other-dir").outcome, FileOpOutcome::TargetExists);
    EXPECT_EQ(rename(root() / "dir", root() / "b.txt").outcome, FileOpOutcome::TargetExists);
    EXPECT_EQ(read_file(root() / "a.txt"), "a");
    EXPECT_EQ(read_file(root() / "b.txt"), "b");
    EXPECT_TRUE(fs::is_empty(root() / "other-dir"));
    EXPECT_EQ(read_file(root() / "dir" / "inner.txt"), "inner");
  }
}

TEST_F(FileOpsTest, ThePlaceholderRenameMovesFilesFoldersAndLinks) {
  write_file(root() / "a.txt", "a");
  write_file(root() / "dir" / "inner.txt", "inner");
  fs::create_symlink(root() / "nowhere", root() / "link");
  // Identities taken before the moves; equal identities afterwards show each object itself was
  // moved.
  const auto file_before = file_identity(root() / "a.txt");
  const auto folder_before = file_identity(root() / "dir");

  ASSERT_TRUE(rename_by_placeholder(root() / "a.txt", root() / "a2.txt").ok());
  ASSERT_TRUE(rename_by_placeholder(root() / "dir", root() / "dir2").ok());
  // A dangling symlink is moved as a link, not followed, so its stored target is still
  // root()/nowhere.
  ASSERT_TRUE(rename_by_placeholder(root() / "link", root() / "link2").ok());
  EXPECT_EQ(file_identity(root() / "a2.txt"), file_before);
  EXPECT_EQ(file_identity(root() / "dir2"), folder_before);
  EXPECT_EQ(read_file(root() / "dir2" / "inner.txt"), "inner");
  EXPECT_EQ(fs::read_symlink(root() / "link2"), root() / "nowhere");
  EXPECT_FALSE(fs::exists(root() / "a.txt"));
}

TEST_F(FileOpsTest, AFailedPlaceholderRenameRemovesItsPlaceholder) {
  write_file(root() / "dir" / "inner.txt", "inner");
  // A folder cannot move into itself: the rename fails after the placeholder was made.
  const auto result = rename_by_placeholder(root() / "dir", root() / "dir" / "sub");
  EXPECT_EQ(result.outcome, FileOpOutcome::Failed);
  EXPECT_EQ(result.error, "Invalid argument (os error 22)");
  EXPECT_FALSE(fs::exists(root() / "dir" / "sub"));
}

TEST_F(FileOpsTest, CopiesAreExclusiveAndKeepPermissions) {
  write_file(root() / "a.txt", "a");
  write_file(root() / "b.txt", "b");
  // Unusual permissions on the source let the test see that the copy carries mode bits over; the
  // modification time is compared as well.
  fs::permissions(root() / "a.txt", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(copy_file_exclusive(root() / "a.txt", root() / "b.txt").outcome,
            FileOpOutcome::TargetExists);
  EXPECT_EQ(read_file(root() / "b.txt"), "b");
  ASSERT_TRUE(copy_file_exclusive(root() / "a.txt", root() / "c.txt").ok());
  EXPECT_EQ(read_file(root() / "c.txt"), "a");
  EXPECT_EQ(fs::status(root() / "c.txt").permissions(),
            fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(fs::last_write_time(root() / "c.txt"), fs::last_write_time(root() / "a.txt"));

  // A copy from a missing source fails and leaves no target file behind.
  const auto missing = copy_file_exclusive(root() / "gone", root() / "d.txt");
  EXPECT_EQ(missing.error, "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(root() / "d.txt"));
}

TEST_F(FileOpsTest, ListingsGiveEachEntrysOwnType) {
  write_file(root() / "file", "");
  fs::create_directories(root() / "folder");
  // The listing must report this entry as Link, not as the folder it points to.
  fs::create_directory_symlink(root() / "folder", root() / "folder-link");
  ::mkfifo((root() / "pipe").c_str(), 0600);

  auto listing = list_folder(root());
  ASSERT_TRUE(listing) << listing.error();
  auto entries = listing.value();
  // list_folder's order is not relied on; sorting by name lines the entries up with the expected
  // table.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 4u);
  const std::pair<const char*, EntryType> expected[] = {{"file", EntryType::File},
                                                        {"folder", EntryType::Folder},
                                                        {"folder-link", EntryType::Link},
                                                        {"pipe", EntryType::Other}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, fs::path(expected[i].first));
    EXPECT_EQ(entries[i].type, expected[i].second) << expected[i].first;
    // An empty error means the entry's type was read without trouble.
    EXPECT_EQ(entries[i].error, "");
  }
  // Listing a file instead of a folder fails with the system's error text.
  EXPECT_EQ(list_folder(root() / "file").error(), "Not a directory (os error 20)");
}

TEST_F(FileOpsTest, RemovingATreeFollowsNoLinks) {
  write_file(root() / "keep" / "precious.txt", "precious");
  write_file(root() / "tree" / "a.txt", "a");
  // Both links point at "keep". Removal must delete only the links themselves, so precious.txt has
  // to survive.
  fs::create_directory_symlink(root() / "keep", root() / "tree" / "link");
  fs::create_directory_symlink(root() / "keep", root() / "top-link");

  ASSERT_TRUE(remove_tree(root() / "tree").ok());
  ASSERT_TRUE(remove_tree(root() / "top-link").ok());
  EXPECT_FALSE(fs::exists(root() / "tree"));
  EXPECT_FALSE(fs::is_symlink(root() / "top-link"));
  EXPECT_EQ(read_file(root() / "keep" / "precious.txt"), "precious");
  // Removing a tree that is already gone is an error, not a silent success.
  EXPECT_EQ(remove_tree(root() / "tree").error(), "No such file or directory (os error 2)");
}

TEST_F(FileOpsTest, RemovingATreeClearsReadOnlyFolders) {
  // run_as_nobody switches to another user, which only root may do.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Owned by nobody, as a user's own read-only folders would be.
  const fs::path tree = root() / "tree";
  write_file(tree / "locked" / "inner" / "a.txt", "a");
  write_file(tree / "locked" / "b.txt", "b");
  write_file(tree / "hidden" / "c.txt", "c");
  // Every entry, and the tree itself, is given to nobody so that user owns them. The modes set
  // below then take away write access and, for "hidden", even read access.
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    ::lchown(entry.path().c_str(), tuckbox::testing::kNobody, tuckbox::testing::kNobody);
  }
  ::lchown(tree.c_str(), tuckbox::testing::kNobody, tuckbox::testing::kNobody);
  // root() is opened to others so nobody can reach the tree and remove it from its parent.
  fs::permissions(root(), fs::perms::owner_all | fs::perms::others_all);
  fs::permissions(tree / "locked" / "b.txt", fs::perms::owner_read);
  fs::permissions(tree / "locked" / "inner", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(tree / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(tree / "hidden", fs::perms::none);  // not even readable

  // The plain deletion really is refused to this user.
  EXPECT_EQ(run_as_nobody([&] {
              return ::unlink((tree / "locked" / "b.txt").c_str()) == 0 ? "removed" : "refused";
            }),
            "refused");
  EXPECT_EQ(run_as_nobody([&] {
              const Status removed = remove_tree(tree);
              // Returns the error text, so a failure shows up in the comparison.
              return removed ? std::string("removed") : removed.error();
            }),
            "removed");
  EXPECT_FALSE(fs::exists(tree));
}

}  // namespace
}  // namespace tuckbox::platform
