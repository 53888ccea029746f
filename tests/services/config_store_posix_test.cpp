// Config store cases that need POSIX facilities: pipes and devices at the config path, a
// sparse file above the size limit, and the lock that marks a running save's temporary file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "services/config_store.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

class ConfigStorePosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's config";
    fs::remove_all(config_dir());
    fs::create_directories(config_dir());
  }
  void TearDown() override {
    if (testing::home_is_isolated()) fs::remove_all(config_dir());
  }
  static fs::path config_dir() { return testing::roaming_folder() / "com.velmora.tuckbox"; }
  static fs::path config_file() { return config_dir() / "tuckbox.json"; }
  static std::set<std::string> entries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(config_dir())) {
      // The snapshots have their own folder and tests.
      if (entry.path().filename() != "tuckbox-snapshots") {
        names.insert(entry.path().filename().string());
      }
    }
    return names;
  }
};

// Neither command may wait on a pipe or read a device without end; the entry stays as it is.
TEST_F(ConfigStorePosixTest, APipeOrDeviceAtTheConfigPathIsRefusedWithoutWaiting) {
  const struct {
    const char* label;
    void (*make)(const fs::path&);
  } cases[] = {
      {"named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"link to /dev/null", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }},
  };
  for (const auto& c : cases) {
    fs::remove(config_file());
    c.make(config_file());
    const auto loaded = load_config();
    ASSERT_FALSE(loaded) << c.label;
    EXPECT_EQ(loaded.error(), "Could not read Tuckbox config: not a regular file") << c.label;
    const auto saved = save_config("{}");
    ASSERT_FALSE(saved) << c.label;
    EXPECT_EQ(saved.error(), "Could not save Tuckbox config: not a regular file") << c.label;
    const auto status = fs::symlink_status(config_file()).type();
    EXPECT_TRUE(status == fs::file_type::fifo || status == fs::file_type::symlink) << c.label;
    EXPECT_EQ(entries(), std::set<std::string>{"tuckbox.json"}) << c.label;
  }
}

TEST_F(ConfigStorePosixTest, AConfigAboveSixtyFourMegabytesIsRefusedNotRead) {
  constexpr std::uintmax_t kLimit = std::uintmax_t{64} << 20;
  write_file(config_file(), "");
  fs::resize_file(config_file(), kLimit);  // sparse: no disk space taken
  const auto at_limit = load_config();
  ASSERT_TRUE(at_limit) << at_limit.error();
  EXPECT_EQ(at_limit.value().size(), kLimit);

  fs::resize_file(config_file(), kLimit + 1);
  const auto above = load_config();
  ASSERT_FALSE(above);
  EXPECT_EQ(above.error(), "Could not read Tuckbox config: File too large (os error 27)");
  ASSERT_TRUE(save_config("{}"));  // the oversized text is replaced, not kept
  EXPECT_EQ(read_file(config_file()), "{}");
}

// A temporary file of a killed save carries no lock; a running save holds one on its own.
TEST_F(ConfigStorePosixTest, TemporaryFilesOfKilledSavesGoRunningSavesKeepTheirs) {
  const fs::path running = config_dir() / ".tuckbox.json.tmp-running001";
  write_file(running, "being written");
  const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::set<std::string> expected{"tuckbox.json", ".tuckbox.json.tmp-running001",
                                       ".tuckbox.json.unrelated"};

  for (const bool by_start_up : {true, false}) {
    write_file(config_dir() / ".tuckbox.json.tmp-killed0001", "{\"half");
    write_file(config_dir() / ".tuckbox.json.tmp-killed0002", "");
    write_file(config_dir() / ".tuckbox.json.unrelated", "not ours");
    write_file(config_file(), "{}");
    if (by_start_up) {
      ASSERT_TRUE(load_config());
    } else {
      ASSERT_TRUE(save_config("{\"a\": 1}"));
    }
    EXPECT_EQ(entries(), expected) << (by_start_up ? "start-up" : "save");
  }
  EXPECT_EQ(read_file(running), "being written");
  ::close(held);
}

}  // namespace
}  // namespace tuckbox
