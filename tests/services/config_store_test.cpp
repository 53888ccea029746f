/*
 * Tests the config store's load, save and open-folder commands on a profile emptied before each
 * test: byte-exact round trips, whole-file replacement, removal of temporary files left by killed
 * saves, the error texts when a folder or file stands in the wrong place, and keeping an
 * unreadable old text under a backup name before a save replaces it. The fixture derives every
 * path from the roaming folder and removes the config folder in both SetUp and TearDown. Each test
 * skips when the home is not isolated, so no removal reaches a real profile.
 */
#include "services/config_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <cerrno>

#include "tests/support/isolated_home.h"
#include "tests/support/system_errors.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Each test starts from a profile on which the program never ran.
class ConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The isolation check comes before the removal; GTEST_SKIP here leaves SetUp at once, and the
    // removal below never runs.
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's config";
    fs::remove_all(config_dir());
  }
  void TearDown() override {
    // TearDown checks again on its own rather than relying on SetUp's skip, so a skipped test
    // removes nothing.
    if (testing::home_is_isolated()) fs::remove_all(config_dir());
  }

  static fs::path config_home() { return testing::roaming_folder(); }
  static fs::path config_dir() { return config_home() / "com.velmora.tuckbox"; }
  static fs::path config_file() { return config_dir() / "tuckbox.json"; }

  // A set of names makes comparisons independent of directory order; directory_iterator throws if
  // the folder does not exist, so callers use it only after a load or save has created it.
  static std::set<std::string> config_dir_entries() {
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

TEST_F(ConfigStoreTest, FirstLoadCreatesTheFolderButNoFile) {
  // On a fresh profile the load succeeds with empty text and creates only the folder, which is why
  // an empty string is also what a blank file loads as below.
  Result<std::string> text = load_config();
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(text.value(), "");
  EXPECT_TRUE(fs::is_directory(config_dir()));
  EXPECT_FALSE(fs::exists(config_file()));
}

TEST_F(ConfigStoreTest, StoresAndReturnsTheTextByteForByte) {
  // The fourth text passes its length, 10, explicitly: built from the literal alone the string
  // would stop at the NUL and hold only "nul", and the round trip would not test a byte past it.
  const std::string texts[] = {
      "{\n  \"groups\": []\n}",
      "\xEF\xBB\xBF{\"bom\": true}",  // a byte-order mark stays the first character
      "not JSON at all\r\n\ttabs and CRLF",
      std::string("nul\0inside", 10),
      "\xF0\x9F\x93\xA6 \xE6\x97\xA5\xE6\x9C\xAC",
      "",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(save_config(text).ok());
    EXPECT_EQ(read_file(config_file()), text);
    Result<std::string> loaded = load_config();
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value(), text);
  }
}

TEST_F(ConfigStoreTest, SaveReplacesTheFileWholeAndLeavesNothingElse) {
  // A 100,000-character text comes first so the shorter save must leave no tail of it: reading
  // back exactly "{}" shows the file was replaced, not overwritten in place.
  ASSERT_TRUE(save_config("\"" + std::string(100000, 'x') + "\"").ok());
  ASSERT_TRUE(save_config("{}").ok());
  EXPECT_EQ(read_file(config_file()), "{}");
  EXPECT_EQ(config_dir_entries(), std::set<std::string>{"tuckbox.json"});
}

// A save killed before its rename leaves its temporary file (named for a process that no
// longer runs); the next start-up or save removes it.
TEST_F(ConfigStoreTest, TemporaryFilesOfKilledSavesGoWithTheNextStartUpOrSave) {
  const fs::path left = config_dir() / ".tuckbox.json.tmp-4294967290-1-1";
  // The same leftover is planted twice, so both the load path and the save path are shown to
  // remove it independently.
  for (const bool by_start_up : {true, false}) {
    write_file(left, "{\"half");
    write_file(config_file(), "{}");
    if (by_start_up) {
      ASSERT_TRUE(load_config().ok());
    } else {
      ASSERT_TRUE(save_config("{}").ok());
    }
    EXPECT_EQ(config_dir_entries(), std::set<std::string>{"tuckbox.json"}) << by_start_up;
  }
}

#ifndef _WIN32  // links to files are a POSIX habit (dotfile managers)
TEST_F(ConfigStoreTest, SaveWritesThroughALinkedConfigFile) {
  const fs::path kept_elsewhere = testing::fresh_folder("dotfiles") / "tuckbox.json";
  write_file(kept_elsewhere, "{}");
  fs::create_directories(config_dir());
  fs::create_symlink(kept_elsewhere, config_file());
  // The link must still be a link afterwards and its target must hold the new text: the save
  // writes through it instead of renaming a new file over it.
  ASSERT_TRUE(save_config("{\"a\": 1}").ok());
  EXPECT_TRUE(fs::is_symlink(config_file()));
  EXPECT_EQ(read_file(kept_elsewhere), "{\"a\": 1}");
}
#endif

TEST_F(ConfigStoreTest, AnEmptyFileLoadsAsEmptyText) {
  write_file(config_file(), "");
  Result<std::string> text = load_config();
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "");
}

TEST_F(ConfigStoreTest, ContentThatIsNotUtf8FailsToLoadAndStaysUntouched) {
  write_file(config_file(), "{\"name\": \"caf\xE9\"}");
  Result<std::string> text = load_config();
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error(), "Could not read Tuckbox config: stream did not contain valid UTF-8");
  EXPECT_EQ(read_file(config_file()), "{\"name\": \"caf\xE9\"}");
}

TEST_F(ConfigStoreTest, AFileInPlaceOfTheConfigFolderFailsAllThreeCommands) {
  // A regular file where the folder belongs makes all three commands fail on the folder step with
  // EEXIST under one shared prefix, and the file's text is left as it was.
  write_file(config_dir(), "in the way");
  const char* prefix = "Could not create config directory: ";
  Result<std::string> loaded = load_config();
  ASSERT_FALSE(loaded.ok());
  testing::expect_system_failure(loaded.error(), prefix, EEXIST);
  Status saved = save_config("{}");
  ASSERT_FALSE(saved.ok());
  testing::expect_system_failure(saved.error(), prefix, EEXIST);
  Status opened = open_config_folder();
  ASSERT_FALSE(opened.ok());
  testing::expect_system_failure(opened.error(), prefix, EEXIST);
  EXPECT_EQ(read_file(config_dir()), "in the way");
}

#ifndef _WIN32  // the roaming folder cannot be swapped for a file there
TEST_F(ConfigStoreTest, AFileInPlaceOfAParentFolderIsReportedBySystemText) {
  const fs::path aside = config_home().parent_path() / "config-aside";
  fs::rename(config_home(), aside);
  write_file(config_home(), "in the way");
  Result<std::string> loaded = load_config();
  // The roaming folder is put back before any assertion, because a failing ASSERT returns at once
  // and would otherwise leave a file in its place for the following tests.
  fs::remove(config_home());
  fs::rename(aside, config_home());
  ASSERT_FALSE(loaded.ok());
  testing::expect_system_failure(loaded.error(), "Could not create config directory: ", ENOTDIR);
}
#endif

TEST_F(ConfigStoreTest, AFolderNamedLikeTheConfigFileFailsLoadAndSave) {
  fs::create_directories(config_file());
  Result<std::string> loaded = load_config();
  ASSERT_FALSE(loaded.ok());
  testing::expect_system_failure(loaded.error(), "Could not read Tuckbox config: ", EISDIR);
  Status saved = save_config("{}");
  ASSERT_FALSE(saved.ok());
  testing::expect_system_failure(saved.error(), "Could not save Tuckbox config: ", EISDIR);
  // The failed replacement leaves no temporary file behind.
  EXPECT_EQ(config_dir_entries(), std::set<std::string>{"tuckbox.json"});
  // The path is a folder here, so it being empty shows the failed save renamed nothing into it.
  EXPECT_TRUE(fs::is_empty(config_file()));
}

// The document starts over from its defaults when it cannot read the stored text, and its next
// save would replace that text: the text is kept beside the file first.
TEST_F(ConfigStoreTest, KeepsAnUnreadableTextBeforeReplacingIt) {
  const std::string unreadable[] = {"{\"groups\": [", "caf\xE9 {}",
                                    "\xEF\xBB\xBF"
                                    "garbage"};
  for (const std::string& old_text : unreadable) {
    // Called by hand so each old text starts from an empty folder; the fixture itself resets only
    // once per test.
    SetUp();
    write_file(config_file(), old_text);
    ASSERT_TRUE(save_config("{\"fresh\": true}").ok());
    EXPECT_EQ(read_file(config_file()), "{\"fresh\": true}");
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(config_dir())) {
      if (entry.path().filename().string().starts_with("tuckbox.json.unreadable-")) {
        backups.push_back(entry.path());
      }
    }
    ASSERT_EQ(backups.size(), 1u) << "old text: " << old_text;
    EXPECT_EQ(read_file(backups.front()), old_text);
    // The next save replaces JSON, which needs no copy.
    ASSERT_TRUE(save_config("{}").ok());
    // Two entries: the config file and the single backup from the first save; the second save adds
    // none.
    EXPECT_EQ(config_dir_entries().size(), 2u);
  }
}

TEST_F(ConfigStoreTest, KeepsNothingWhenTheOldTextIsJsonOrBlank) {
  // An object, an array, empty text, whitespace alone and JSON after a byte-order mark all count
  // as readable, so none of them gets a backup.
  const std::string readable[] = {"{\"a\": 1}", "[]", "", "  \n\t", "\xEF\xBB\xBF{}"};
  for (const std::string& old_text : readable) {
    write_file(config_file(), old_text);
    ASSERT_TRUE(save_config("{\"b\": 2}").ok());
    EXPECT_EQ(config_dir_entries(), std::set<std::string>{"tuckbox.json"}) << old_text;
  }
}

TEST(ConfigBackupName, CarriesTheUtcTimeAndNeverOverwrites) {
  using namespace std::chrono;
  const auto when =
      sys_days{year{2026} / March / 4} + hours{5} + minutes{6} + seconds{7} + milliseconds{890};
  const fs::path folder = testing::fresh_folder("backup-names");
  const fs::path file = folder / "tuckbox.json";
  // The 890 milliseconds do not appear in the name, which carries the UTC time to the second; once
  // that name exists, the next call appends "-2", and after that one exists, "-3".
  const fs::path first = unreadable_config_backup_path(file, when);
  EXPECT_EQ(first, folder / "tuckbox.json.unreadable-20260304-050607");
  write_file(first, "one");
  const fs::path second = unreadable_config_backup_path(file, when);
  EXPECT_EQ(second, folder / "tuckbox.json.unreadable-20260304-050607-2");
  write_file(second, "two");
  EXPECT_EQ(unreadable_config_backup_path(file, when),
            folder / "tuckbox.json.unreadable-20260304-050607-3");
}

}  // namespace
}  // namespace tuckbox
