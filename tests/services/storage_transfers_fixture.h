#pragma once
// The fixture of the transfer tests: a storage folder and a desk folder in the test's own
// folder, a small tree to move around, and the real transfer steps back after every test,
// whatever it replaced.

#include <filesystem>

#include "services/platform/file_ops.h"
#include "tests/services/storage_test_support.h"

namespace tuckbox::testing {

class TransfersTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    saved_ = platform::transfer_steps();
  }
  void TearDown() override {
    platform::transfer_steps() = saved_;
    TempFolderTest::TearDown();
  }
  fs::path storage() const { return root() / "storage"; }
  fs::path desk() const { return root() / "desk"; }

 private:
  platform::TransferSteps saved_{};
};

// A small tree: a file, a hidden file, an empty folder and a nested file.
inline void make_tree(const fs::path& folder) {
  write_file(folder / "a.txt", "alpha");
  write_file(folder / ".hidden", "hidden");
  write_file(folder / "sub" / "b.txt", "beta");
  fs::create_directories(folder / "empty");
}

inline void expect_tree(const fs::path& folder) {
  EXPECT_EQ(read_file(folder / "a.txt"), "alpha");
  EXPECT_EQ(read_file(folder / ".hidden"), "hidden");
  EXPECT_EQ(read_file(folder / "sub" / "b.txt"), "beta");
  EXPECT_TRUE(fs::is_directory(folder / "empty"));
}

}  // namespace tuckbox::testing
