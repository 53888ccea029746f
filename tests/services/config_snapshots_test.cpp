#include "services/config_snapshots.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "services/config_store.h"
#include "tests/support/isolated_home.h"
#include "tests/support/system_errors.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::read_file;
using testing::write_file;

system_clock::time_point test_now;
system_clock::time_point read_test_now() { return test_now; }

// Each test starts from a profile on which the program never ran, on a clock it sets.
class ConfigSnapshotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's config";
    fs::remove_all(config_dir());
    saved_clock_ = snapshot_clock();
    snapshot_clock() = &read_test_now;
    test_now = sys_days{year{2026} / December / 15} + hours{14} + minutes{3} + seconds{7};
  }
  void TearDown() override {
    if (saved_clock_ != nullptr) snapshot_clock() = saved_clock_;
    if (testing::home_is_isolated()) fs::remove_all(config_dir());
  }

  static fs::path config_dir() { return testing::roaming_folder() / "com.velmora.tuckbox"; }
  static fs::path snapshot_dir() { return config_dir() / "tuckbox-snapshots"; }

  // Saves at the test clock's time plus `later`, which moves the clock on.
  static void save_at(seconds later, const std::string& text) {
    test_now += later;
    ASSERT_TRUE(save_config(text)) << text;
    ASSERT_EQ(read_file(config_dir() / "tuckbox.json"), text);
  }

  // The snapshots, newest first, as name and text.
  static std::vector<std::pair<std::string, std::string>> snapshots() {
    const auto list = list_config_snapshots();
    EXPECT_TRUE(list) << list.error();
    std::vector<std::pair<std::string, std::string>> found;
    if (!list) return found;
    for (const ConfigSnapshot& snapshot : list.value()) {
      const auto text = read_config_snapshot(snapshot.name);
      EXPECT_TRUE(text) << text.error();
      found.emplace_back(snapshot.name, text ? text.value() : "");
    }
    return found;
  }

 private:
  SnapshotClock saved_clock_ = nullptr;
};

using Snapshots = std::vector<std::pair<std::string, std::string>>;

TEST_F(ConfigSnapshotsTest, OnePerMinuteOfChangesWithTheNewestAlwaysKept) {
  save_at(seconds{0}, "{\"first\": 1}");  // the first start's save: nothing to keep yet
  EXPECT_FALSE(fs::exists(snapshot_dir()));
  EXPECT_EQ(snapshots(), Snapshots{});

  save_at(seconds{0}, "{\"a\": 1}");
  EXPECT_EQ(snapshots(), (Snapshots{{"tuckbox-2026-12-15T14-03-07Z.json", "{\"a\": 1}"}}));
  // Within the minute the newest takes the newer text under its own name.
  save_at(seconds{30}, "{\"b\": 2}");
  EXPECT_EQ(snapshots(), (Snapshots{{"tuckbox-2026-12-15T14-03-07Z.json", "{\"b\": 2}"}}));
  // The same text again adds nothing, however late.
  save_at(minutes{5}, "{\"b\": 2}");
  EXPECT_EQ(snapshots().size(), 1u);
  save_at(seconds{0}, "{\"c\": 3}");
  EXPECT_EQ(snapshots(), (Snapshots{{"tuckbox-2026-12-15T14-08-37Z.json", "{\"c\": 3}"},
                                    {"tuckbox-2026-12-15T14-03-07Z.json", "{\"b\": 2}"}}));
  // A change taken back within the minute leaves the snapshot before it as the newest.
  save_at(minutes{2}, "{\"d\": 4}");
  save_at(seconds{10}, "{\"c\": 3}");
  EXPECT_EQ(snapshots(), (Snapshots{{"tuckbox-2026-12-15T14-08-37Z.json", "{\"c\": 3}"},
                                    {"tuckbox-2026-12-15T14-03-07Z.json", "{\"b\": 2}"}}));
}

TEST_F(ConfigSnapshotsTest, KeepsTheTenNewestAndSaysWhatEachHolds) {
  save_at(seconds{0}, "{}");
  for (int i = 1; i <= 13; ++i) {
    std::string groups;
    for (int g = 0; g < i; ++g) groups += std::string(g ? "," : "") + "{\"items\": [1, 2]}";
    save_at(minutes{2}, "{\"groups\": [" + groups + "]}");
  }
  // A clock set back a few seconds counts as within the minute: the newest is replaced.
  save_at(-seconds{5}, "{\"groups\": [{\"items\": []}], \"clock\": \"back\"}");

  const auto list = list_config_snapshots();
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list.value().size(), kSnapshotsKept);
  const ConfigSnapshot& newest = list.value().front();
  EXPECT_EQ(newest.name, "tuckbox-2026-12-15T14-29-07Z.json");
  EXPECT_EQ(newest.time, "2026-12-15T14:29:07Z");
  EXPECT_EQ(newest.categories, 1u);
  EXPECT_EQ(newest.items, 0u);
  const ConfigSnapshot& oldest = list.value().back();
  EXPECT_EQ(oldest.name, "tuckbox-2026-12-15T14-11-07Z.json");  // the fourth change's
  EXPECT_EQ(oldest.categories, 4u);
  EXPECT_EQ(oldest.items, 8u);
  for (std::size_t i = 1; i < list.value().size(); ++i) {
    EXPECT_GT(list.value()[i - 1].name, list.value()[i].name);
  }

  // Set back an hour: what lies more than a minute after the clock is ignored, never replaced,
  // until the clock has caught up with it.
  save_at(-hours{1}, "{\"an\": \"hour back\"}");
  EXPECT_EQ(snapshots(),
            (Snapshots{{"tuckbox-2026-12-15T13-29-02Z.json", "{\"an\": \"hour back\"}"}}));
  EXPECT_EQ(read_file(snapshot_dir() / "tuckbox-2026-12-15T14-29-07Z.json"),
            "{\"groups\": [{\"items\": []}], \"clock\": \"back\"}");
  test_now += hours{2};
  EXPECT_EQ(list_config_snapshots().value().front().name, "tuckbox-2026-12-15T14-29-07Z.json");
}

TEST_F(ConfigSnapshotsTest, ReadsOnlyNamesOfTheSnapshotForm) {
  save_at(seconds{0}, "{}");
  save_at(seconds{0}, "{\"a\": 1}");
  write_file(snapshot_dir() / "notes.txt", "not a snapshot");
  // The settings panel's alert says what failed ("Could not restore saved layout:"); the
  // command's text is the reason alone.
  const std::string refused = "not a snapshot name: ";
  for (const std::string& name :
       {std::string("../tuckbox.json"), std::string(".."), std::string("notes.txt"),
        std::string("tuckbox-2026-12-15T14-03-07Z.json/../../tuckbox.json"),
        std::string("sub/tuckbox-2026-12-15T14-03-07Z.json"),
        std::string("..\\tuckbox-2026-12-15T14-03-07Z.json"),
        std::string("tuckbox-2026-12-15T14-03-07Z.json "), std::string("")}) {
    SCOPED_TRACE(name);
    const auto text = read_config_snapshot(name);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), refused + name);
  }
  const auto missing = read_config_snapshot("tuckbox-2026-12-15T14-04-07Z.json");
  ASSERT_FALSE(missing);
  testing::expect_system_failure(missing.error(), "", ENOENT);
  // What is not a snapshot is neither listed nor removed.
  EXPECT_EQ(snapshots().size(), 1u);
  EXPECT_EQ(read_file(snapshot_dir() / "notes.txt"), "not a snapshot");
}

// Written while the clock ran ahead, or with a date that never was: such a name would sort
// after every later save and take its text. It is no snapshot: neither listed nor replaced.
TEST_F(ConfigSnapshotsTest, SnapshotsDatedInTheFutureOrNeverAreIgnored) {
  save_at(seconds{0}, "{}");
  const std::string odd[] = {"tuckbox-2031-01-01T00-00-00Z.json",
                             "tuckbox-2026-02-30T10-00-00Z.json",
                             "tuckbox-2026-12-15T24-00-00Z.json"};
  for (const std::string& name : odd) write_file(snapshot_dir() / name, "{\"odd\": 1}");
  save_at(seconds{0}, "{\"a\": 1}");
  save_at(minutes{2}, "{\"b\": 2}");
  EXPECT_EQ(snapshots(), (Snapshots{{"tuckbox-2026-12-15T14-05-07Z.json", "{\"b\": 2}"},
                                    {"tuckbox-2026-12-15T14-03-07Z.json", "{\"a\": 1}"}}));
  for (const std::string& name : odd) {
    EXPECT_EQ(read_file(snapshot_dir() / name), "{\"odd\": 1}") << name;
  }
}

// A link planted under a snapshot's name is never followed: a save does not write through it,
// a read does not return what it points to.
TEST_F(ConfigSnapshotsTest, LinksUnderSnapshotNamesAreNeverFollowed) {
  save_at(seconds{0}, "{}");
  save_at(seconds{0}, "{\"a\": 1}");
  const fs::path outside = config_dir() / "outside.txt";
  write_file(outside, "precious");
  std::error_code error;
  fs::create_symlink(outside, snapshot_dir() / "tuckbox-2026-12-15T14-05-07Z.json", error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  fs::create_symlink(outside, snapshot_dir() / "tuckbox-2026-12-15T14-00-00Z.json", error);

  save_at(minutes{2}, "{\"b\": 2}");  // its snapshot's name is the planted link's
  EXPECT_EQ(read_file(outside), "precious");
  for (const char* name :
       {"tuckbox-2026-12-15T14-05-07Z.json", "tuckbox-2026-12-15T14-00-00Z.json"}) {
    const auto text = read_config_snapshot(name);
    ASSERT_FALSE(text) << text.value();
    EXPECT_EQ(text.error(), "not a regular file");
  }
  EXPECT_EQ(snapshots(), (Snapshots{{"tuckbox-2026-12-15T14-03-07Z.json", "{\"a\": 1}"}}));
}

TEST_F(ConfigSnapshotsTest, ASnapshotThatCannotBeWrittenNeverFailsTheSave) {
  save_at(seconds{0}, "{}");
  write_file(snapshot_dir(), "a file in the way");
  save_at(seconds{0}, "{\"a\": 1}");  // asserts the save and its text
  EXPECT_EQ(read_file(snapshot_dir()), "a file in the way");
  const auto list = list_config_snapshots();
  ASSERT_FALSE(list);
  testing::expect_system_failure(list.error(), "", ENOTDIR);
}

// A snapshot write killed before its rename leaves its temporary file; the next start-up or
// save removes it. Snapshots themselves are written whole, like the config.
TEST_F(ConfigSnapshotsTest, TemporaryFilesOfKilledSnapshotWritesGoWithTheNextStartUpOrSave) {
  save_at(seconds{0}, "{}");
  for (const bool by_start_up : {true, false}) {
    SCOPED_TRACE(by_start_up ? "start-up" : "save");
    save_at(minutes{2}, by_start_up ? "{\"a\": 1}" : "{\"b\": 2}");
    const fs::path left = snapshot_dir() / ".tuckbox-2026-12-15T13-00-00Z.json.tmp-4294967290-1-1";
    write_file(left, "{\"half");
    if (by_start_up) {
      ASSERT_TRUE(load_config());
    } else {
      save_at(minutes{2}, "{\"c\": 3}");
    }
    EXPECT_FALSE(fs::exists(left));
  }
  for (const auto& entry : fs::directory_iterator(snapshot_dir())) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("tuckbox-")) << entry.path();
  }
}

}  // namespace
}  // namespace tuckbox
