#include "services/reveal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "services/storage_locations.h"
#include "tests/services/storage_test_support.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// The desktop's opener is replaced by a script that writes down what it was asked to open;
// no session bus is offered, so revealing an item opens its folder through that opener.
class RevealTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    save("PATH");
    save("DBUS_SESSION_BUS_ADDRESS");
    save("XDG_RUNTIME_DIR");
    const fs::path bin = root() / "bin";
    write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + log().string() +
                                     ".part\" && /bin/mv \"" + log().string() + ".part\" \"" +
                                     log().string() + "\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    ::setenv("PATH", bin.c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    TempFolderTest::TearDown();
  }

  fs::path log() const { return root() / "opened.log"; }

  // What the opener was started with, waiting for the detached process to get there.
  std::string opened() {
    for (int i = 0; i < 500 && !fs::exists(log()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string text = read_file(log());
    fs::remove(log());
    return text;
  }

 private:
  void save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RevealTest, AnExistingItemIsShownInItsFolder) {
  const fs::path folder = root() / "with space";
  write_file(folder / "report.txt", "");
  ASSERT_TRUE(reveal_target("  " + (folder / "report.txt").string() + "\t"));
  EXPECT_EQ(opened(), folder.string() + "\n");
  // A folder is shown inside its parent, not opened.
  ASSERT_TRUE(reveal_target(folder.string()));
  EXPECT_EQ(opened(), root().string() + "\n");
}

TEST_F(RevealTest, WhatIsNotOnDiskGoesToTheLaunchProcedure) {
  ASSERT_TRUE(reveal_target(" https://example.com/a b "));
  EXPECT_EQ(opened(), "https://example.com/a b\n");

  const std::string missing = (root() / "gone.txt").string();
  const auto not_found = reveal_target(" " + missing + " ");
  ASSERT_FALSE(not_found);
  EXPECT_EQ(not_found.error(), "Target does not exist or is not a recognized URL: " + missing);
  const auto empty = reveal_target(" \t\n");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "Empty target");
  const auto control = reveal_target("Control.EXE");
  ASSERT_FALSE(control);
  EXPECT_EQ(control.error(), "Could not open Control Panel: program not found");
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(RevealTest, OpeningTheStorageFolderCreatesItFirst) {
  const fs::path nested = root() / "a" / "b" / "storage";
  ASSERT_TRUE(open_storage_folder("  " + nested.string()));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(opened(), nested.string() + "\n");

  ASSERT_TRUE(open_storage_folder(" "));
  const auto default_root = resolve_default_storage_dir();
  ASSERT_TRUE(default_root) << default_root.error();
  EXPECT_EQ(opened(), default_root.value().string() + "\n");

  write_file(root() / "file", "");
  const auto refused = open_storage_folder((root() / "file" / "storage").string());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Could not create/open storage folder: Not a directory (os error 20)");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(log()));  // nothing was started
}

}  // namespace
}  // namespace tuckbox
