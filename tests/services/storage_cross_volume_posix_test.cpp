// Moves between two real file systems, with writers at work in the source. The storage folder
// lies on a tmpfs mounted in a private mount namespace of this test process, so the rename
// into it fails with EXDEV and the move copies. Where no such namespace can be made (no
// privilege, a container that forbids it) every test skips and says why.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/storage_move_steps.h"
#include "services/storage_transfers.h"
#include "tests/services/storage_transfers_fixture.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using platform::FileOpResult;
using platform::path_text;
using testing::read_file;
using testing::write_file;

struct OtherVolume {
  fs::path folder;     // the tmpfs, empty when none could be mounted
  std::string reason;  // why not
};

OtherVolume& other_volume() {
  static OtherVolume volume;
  return volume;
}

bool write_text(const char* file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  return static_cast<bool>(out.flush());
}

std::string errno_text(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Runs before any thread exists (a process with threads cannot enter a new namespace).
OtherVolume mount_other_volume() {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Without the privilege: a user namespace of our own, in which we are root.
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return {{}, errno_text("no private mount namespace (unshare)")};
    }
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", "0 " + uid + " 1") ||
        !write_text("/proc/self/gid_map", "0 " + gid + " 1")) {
      return {{}, "cannot map this user into its own namespace"};
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return {{}, errno_text("cannot make the mounts private")};
  }
  const fs::path folder = testing::fresh_folder("other-volume");
  if (::mount("tuckbox-test", folder.c_str(), "tmpfs", 0, "size=256m,mode=0700") != 0) {
    return {{}, errno_text("cannot mount a tmpfs")};
  }
  struct stat here {
  }, there{};
  if (::stat(testing::fresh_folder("here").c_str(), &here) != 0 ||
      ::stat(folder.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
    return {{}, "the tmpfs shares the test folder's volume"};
  }
  return {folder, {}};
}

class CrossVolumeTest : public testing::TransfersTest {
 protected:
  void SetUp() override {
    TransfersTest::SetUp();
    if (other_volume().folder.empty()) {
      std::printf("cross-volume moves skipped: %s\n", other_volume().reason.c_str());
      GTEST_SKIP() << "cross-volume moves skipped: " << other_volume().reason;
    }
    storage_ =
        other_volume().folder / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(storage_);
  }
  // Storage on the tmpfs, the desk in the test's own folder.
  fs::path far_storage() const { return storage_; }
  std::set<std::string> stored() const {
    std::set<std::string> names;
    if (!fs::exists(storage_ / "F")) return names;
    for (const auto& entry : fs::directory_iterator(storage_ / "F")) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  fs::path storage_;
};

std::string still_being_written() {
  return "Could not move into Tuckbox storage: " + std::string(kStillBeingWritten);
}

void write_big_file(const fs::path& path, std::size_t megabytes) {
  std::ofstream out(path, std::ios::binary);
  const std::string block(1 << 20, 'x');
  for (std::size_t i = 0; i < megabytes; ++i) out << block;
}

TEST_F(CrossVolumeTest, FilesAndFoldersMoveAcrossAndLeaveNothingBehind) {
  testing::make_tree(desk() / "Tree");
  write_file(desk() / "report.txt", "report");
  for (const char* item : {"Tree", "report.txt"}) {
    const auto moved = move_to_storage(path_text(desk() / item), path_text(far_storage()), "F");
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(moved.value(), path_text(far_storage() / "F" / item));
    EXPECT_FALSE(fs::exists(desk() / item));
  }
  testing::expect_tree(far_storage() / "F" / "Tree");
  EXPECT_EQ(read_file(far_storage() / "F" / "report.txt"), "report");
  EXPECT_EQ(stored(), (std::set<std::string>{"Tree", "report.txt"}));
}

// A photo saved into the folder while its first file is copied (no timing involved).
FileOpResult copy_then_add_a_photo(const fs::path& from, const fs::path& to) {
  FileOpResult copied = platform::copy_file_exclusive(from, to);
  if (!fs::exists(from.parent_path() / "photo-late.jpg")) {
    write_file(from.parent_path() / "photo-late.jpg", "late");
  }
  return copied;
}

TEST_F(CrossVolumeTest, AFolderGainingAPhotoDuringTheCopyStaysWholeAndNothingIsStored) {
  platform::transfer_steps().copy_file_exclusive = &copy_then_add_a_photo;
  testing::make_tree(desk() / "Photos");
  const auto moved = move_to_storage(path_text(desk() / "Photos"), path_text(far_storage()), "F");
  ASSERT_FALSE(moved) << moved.value();
  EXPECT_EQ(moved.error(), still_being_written());
  testing::expect_tree(desk() / "Photos");
  EXPECT_EQ(read_file(desk() / "Photos" / "photo-late.jpg"), "late");
  EXPECT_TRUE(stored().empty());
}

// A real writer on its own thread, appending to a large file through a descriptor it keeps
// open (as a download does) until the move has answered.
TEST_F(CrossVolumeTest, AFileAppendedToDuringTheMoveIsNeverLost) {
  const fs::path file = desk() / "capture.log";
  fs::create_directories(desk());
  write_big_file(file, 32);
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::atomic<bool> stop{false};
  std::atomic<int> lines{0};
  std::thread writer([&] {
    while (!stop) {
      const std::string line = "line " + std::to_string(lines + 1) + "\n";
      if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) ++lines;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  while (lines == 0) std::this_thread::yield();
  const int before = lines;
  const auto moved = move_to_storage(path_text(file), path_text(far_storage()), "F");
  const int during = lines - before;
  stop = true;
  writer.join();
  ::close(fd);

  if (moved) {
    // Only a writer that never got to run during the whole copy lets the move through.
    EXPECT_EQ(during, 0) << "moved while being written: " << moved.value();
    return;
  }
  EXPECT_EQ(moved.error(), still_being_written());
  EXPECT_TRUE(stored().empty());
  const std::string text = read_file(file);
  EXPECT_EQ(
      text.size(), (32u << 20) + [&] {
        std::size_t bytes = 0;
        for (int i = 1; i <= lines; ++i) bytes += ("line " + std::to_string(i) + "\n").size();
        return bytes;
      }());
  EXPECT_TRUE(text.ends_with("line " + std::to_string(lines.load()) + "\n"));
}

// A real writer saving a photo into the folder every fraction of a millisecond while the
// folder, with a large file in it, moves.
TEST_F(CrossVolumeTest, AFolderGainingPhotosDuringTheMoveLosesNone) {
  const fs::path folder = desk() / "Camera";
  fs::create_directories(folder);
  write_big_file(folder / "video.bin", 32);
  std::atomic<bool> stop{false};
  std::atomic<int> photos{0};
  std::thread writer([&] {
    while (!stop) {
      const fs::path photo = folder / ("photo-" + std::to_string(photos + 1) + ".jpg");
      const int fd = ::open(photo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) break;  // the folder is gone: the move went through
      (void)::write(fd, "jpeg", 4);
      ::close(fd);
      ++photos;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  while (photos == 0) std::this_thread::yield();
  const int before = photos;
  const auto moved = move_to_storage(path_text(folder), path_text(far_storage()), "F");
  const int during = photos - before;
  stop = true;
  writer.join();

  if (moved) {
    EXPECT_EQ(during, 0) << "moved while being written: " << moved.value();
    return;
  }
  EXPECT_EQ(moved.error(), still_being_written());
  EXPECT_TRUE(stored().empty());
  for (int i = 1; i <= photos; ++i) {
    EXPECT_EQ(read_file(folder / ("photo-" + std::to_string(i) + ".jpg")), "jpeg") << i;
  }
  EXPECT_EQ(fs::file_size(folder / "video.bin"), 32u << 20);
}

}  // namespace
}  // namespace tuckbox

int main(int argc, char** argv) {
  tuckbox::testing::isolate_home();
  tuckbox::other_volume() = tuckbox::mount_other_volume();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const auto& volume = tuckbox::other_volume().folder;
  if (!volume.empty()) (void)::umount2(volume.c_str(), MNT_DETACH);
  tuckbox::testing::remove_isolated_home();
  return result;
}
