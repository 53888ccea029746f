// Storage behaviours that need POSIX facilities: a second volume (/dev/shm), permission bits
// and another user (the tests run as root, so refusals are tried as the user nobody).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "services/platform/platform.h"
#include "services/storage_locations.h"
#include "services/storage_scan.h"
#include "services/storage_transfers.h"
#include "tests/services/run_as_nobody_posix.h"
#include "tests/services/storage_test_support.h"
#include "tests/services/storage_transfers_fixture.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using platform::path_text;
using testing::expect_tree;
using testing::make_tree;
using testing::read_file;
using testing::TransfersTest;
using testing::write_file;

fs::path make_temp_folder(const fs::path& base, const char* prefix) {
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return fs::path(pattern);
}

// A name may end in white space: a source naming an entry exactly is that entry; only a text
// that names nothing as it stands is trimmed.
TEST_F(TransfersTest, ASourceNamingAnEntryExactlyIsNotTrimmed) {
  write_file(desk() / "report.txt ", "with a space");
  write_file(desk() / "report.txt", "plain");
  write_file(desk() / "memo.txt ", "only with a space");

  const auto twin = move_to_storage(path_text(desk() / "report.txt "), path_text(storage()), "F");
  ASSERT_TRUE(twin) << twin.error();
  EXPECT_EQ(twin.value(), path_text(storage() / "F" / "report.txt "));
  EXPECT_EQ(read_file(twin.value()), "with a space");
  EXPECT_EQ(read_file(desk() / "report.txt"), "plain");

  const auto alone = move_to_storage(path_text(desk() / "memo.txt "), path_text(storage()), "F");
  ASSERT_TRUE(alone) << alone.error();
  EXPECT_EQ(read_file(alone.value()), "only with a space");

  // Back out into a folder whose name ends in a space, as undo does.
  fs::create_directories(root() / "Old ");
  const auto back = move_out_of_storage(twin.value(), path_text(root() / "Old "));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.value(), path_text(root() / "Old " / "report.txt "));

  // Typed text with white space around a real name is still trimmed.
  const auto typed =
      move_to_storage(" " + path_text(desk() / "report.txt") + "\n", path_text(storage()), "F");
  ASSERT_TRUE(typed) << typed.error();
  EXPECT_EQ(read_file(typed.value()), "plain");
}

TEST_F(TransfersTest, MovesBetweenVolumesArriveWholeAndLeaveNothingBehind) {
  std::error_code error;
  const fs::path other_volume = make_temp_folder("/dev/shm", "tuckbox-shm-");
  struct stat here {
  }, there{};
  ::stat(root().c_str(), &here);
  ::stat(other_volume.c_str(), &there);
  if (here.st_dev == there.st_dev) {
    fs::remove_all(other_volume, error);
    GTEST_SKIP() << "/dev/shm lies on the same volume as " << root();
  }
  make_tree(other_volume / "Tree");
  write_file(other_volume / "Tree" / "sub" / "locked.txt", "locked");
  fs::permissions(other_volume / "Tree" / "sub" / "locked.txt", fs::perms::owner_read);
  fs::permissions(other_volume / "Tree" / "sub",
                  fs::perms::owner_read | fs::perms::owner_exec);  // read-only folder
  write_file(other_volume / "big.bin", std::string(3 << 20, 'x'));

  const auto tree = move_to_storage(path_text(other_volume / "Tree"), path_text(storage()), "F");
  const auto file = move_to_storage(path_text(other_volume / "big.bin"), path_text(storage()), "F");
  fs::remove_all(other_volume, error);
  ASSERT_TRUE(tree) << tree.error();
  ASSERT_TRUE(file) << file.error();
  expect_tree(tree.value());
  EXPECT_EQ(read_file(platform::path_from_text(tree.value()) / "sub" / "locked.txt"), "locked");
  EXPECT_EQ(fs::status(platform::path_from_text(tree.value()) / "sub").permissions(),
            fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(fs::status(platform::path_from_text(tree.value()) / "sub" / "locked.txt").permissions(),
            fs::perms::owner_read);
  EXPECT_EQ(fs::file_size(file.value()), 3u << 20);
  EXPECT_FALSE(fs::exists(other_volume));
}

// A folder without write permission cannot be renamed into another folder (its ".." entry
// would change): the copy gets its permissions only once it has its final name. Tried as a
// user, since root passes that check.
TEST_F(TransfersTest, AReadOnlyFolderMovesBetweenVolumesForItsOwner) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::error_code error;
  const fs::path other_volume = make_temp_folder("/dev/shm", "tuckbox-shm-");
  fs::create_directories(storage());
  fs::permissions(root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  for (const fs::path& folder : {other_volume, storage()}) {
    ASSERT_EQ(::chown(folder.c_str(), testing::kNobody, testing::kNobody), 0);
  }
  const std::string answer = testing::run_as_nobody([&] {
    write_file(other_volume / "Sealed" / "a.txt", "alpha");
    fs::permissions(other_volume / "Sealed", fs::perms::owner_read | fs::perms::owner_exec);
    const auto moved =
        move_to_storage(path_text(other_volume / "Sealed"), path_text(storage()), "F");
    return moved ? std::string("moved") : moved.error();
  });
  const bool source_left = fs::exists(other_volume / "Sealed");
  fs::remove_all(other_volume, error);
  ASSERT_EQ(answer, "moved");
  EXPECT_FALSE(source_left);
  EXPECT_EQ(read_file(storage() / "F" / "Sealed" / "a.txt"), "alpha");
  EXPECT_EQ(fs::status(storage() / "F" / "Sealed").permissions(),
            fs::perms::owner_read | fs::perms::owner_exec);
}

using ScanTest = testing::TempFolderTest;

TEST_F(ScanTest, UnreadableFoldersEndTheScanWithTheirMessage) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const fs::path storage = root() / "storage";
  write_file(storage / "Open" / "a.txt", "");
  fs::create_directories(storage / "Closed");
  fs::permissions(root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(storage / "Closed", fs::perms::owner_all);  // root's, unreadable to others
  EXPECT_EQ(testing::run_as_nobody([&] {
              const auto scanned = scan_storage(storage.string());
              return scanned ? std::string("scanned") : scanned.error();
            }),
            "Could not read storage category Closed: Permission denied (os error 13)");

  fs::permissions(storage, fs::perms::owner_all);
  EXPECT_EQ(testing::run_as_nobody([&] {
              const auto scanned = scan_storage(storage.string());
              return scanned ? std::string("scanned") : scanned.error();
            }),
            "Could not read storage root: Permission denied (os error 13)");
}

// A storage folder that cannot be made or written is refused by name, before it is taken.
TEST_F(ScanTest, AStorageFolderThatCannotBeMadeOrWrittenIsRefusedByName) {
  const auto in_proc = check_storage_dir("/proc/tuckbox-store");
  ASSERT_FALSE(in_proc);
  EXPECT_EQ(in_proc.error(), "Could not use storage folder /proc/tuckbox-store: " +
                                 platform::system_error_text(ENOENT));

  const fs::path sealed = root() / "sealed";
  fs::create_directories(sealed);
  fs::permissions(root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(sealed, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const auto check = [&] {
    const auto checked = check_storage_dir(path_text(sealed));
    return checked ? std::string("taken") : checked.error();
  };
  // Root may write anywhere: the refusal is tried as another user.
  const std::string answer = ::getuid() == 0 ? testing::run_as_nobody(check) : check();
  EXPECT_EQ(answer, "Could not use storage folder " + path_text(sealed) + ": " +
                        platform::system_error_text(EACCES));
  EXPECT_TRUE(fs::is_empty(sealed));
}

}  // namespace
}  // namespace tuckbox
