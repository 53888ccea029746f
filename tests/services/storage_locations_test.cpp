/*
 * These tests cover how the storage code turns a category into a folder name, reads the storage
 * text the user typed, and finds or makes the default storage and Desktop folders. Pure name and
 * path checks run anywhere. Tests that create or remove folders under the home run only when the
 * home is isolated, and skip otherwise. Failures are checked through expect_system_failure, which
 * matches a fixed message prefix followed by the text for a given errno.
 */
#include "services/storage_locations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "services/platform/platform.h"
#include "tests/support/isolated_home.h"
#include "tests/support/system_errors.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;

// The steps run in a fixed order: each forbidden character becomes '_', white space and dots are
// then cut from both ends, and an empty result becomes "General". For example "..." is cut to
// nothing and falls back, and "..hidden.." becomes "hidden". Control bytes, inner tabs and a
// reserved-looking name such as "CON" all pass through unchanged.
TEST(CategoryFolderName, ReplacesTrimsAndFallsBackInThatOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {"Files", "Files"},
      {"a/b:c", "a_b_c"},
      {"a/b", "a_b"},
      {"a:b", "a_b"},
      {"\"*/:<>?\\|", "_________"},
      {"General", "General"},
      {"", "General"},
      {"...", "General"},
      {"  . . .  ", " . "},  // dots go from the ends only; the spaces they enclosed stay
      {" \t... \xE3\x80\x80", "General"},
      {". Notes .", " Notes "},
      {"..hidden..", "hidden"},
      {"\tTab\tInside\n", "Tab\tInside"},
      {"\xC2\xA0"
       "Caf\xC3\xA9"
       "\xE2\x80\xAF",
       "Caf\xC3\xA9"},
      {"ctrl\x01"
       "char",
       "ctrl\x01"
       "char"},
      {"CON", "CON"},
      {"\xF0\x9F\x93\xA6 Boxes", "\xF0\x9F\x93\xA6 Boxes"},
  };
  // The name is streamed into the failure message so that a failing case shows which input it was.
  for (const auto& [name, folder] : cases) {
    EXPECT_EQ(category_folder_name(name), folder) << "name: " << name;
  }
}

// The tests below create and remove folders in the user's home.
class HomeFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here, before any test body runs, keeps the tests below from deleting the real
    // Documents or Desktop folders.
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's folders";
  }
};

TEST_F(HomeFoldersTest, BlankStorageTextMeansTheDefaultFolderWhichIsCreated) {
  const fs::path expected = testing::documents_folder() / "Tuckbox_Storage";
  // Empty text, plain spaces, and tabs and newlines mixed with escaped bytes all count as blank.
  // The folder is removed before each text so that every pass proves it gets created again.
  for (const char* text : {"", "   ", "\t\n\xE3\x80\x80"}) {
    fs::remove_all(expected);
    Result<fs::path> root = resolve_storage_root(text);
    ASSERT_TRUE(root.ok()) << root.error();
    EXPECT_EQ(root.value(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
  }
}

// Text that is not blank keeps its meaning: the spaces and escaped bytes around it are trimmed,
// but the folder is not made, and a relative path keeps its ".." exactly as typed.
TEST(StorageRoot, OtherTextIsTrimmedButNeitherCreatedNorResolved) {
  const fs::path wanted = testing::fresh_folder("root") / "not yet";
  Result<fs::path> root = resolve_storage_root("  " + wanted.string() + "\xC2\xA0");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root.value(), wanted);
  EXPECT_FALSE(fs::exists(wanted));
  Result<fs::path> relative = resolve_storage_root(" some/relative/../dir ");
  ASSERT_TRUE(relative.ok());
  EXPECT_EQ(relative.value(), fs::path("some/relative/../dir"));
}

TEST(CheckStorageDir, MakesTheFolderProvesItWritableAndLeavesItEmpty) {
  const fs::path wanted = testing::fresh_folder("check") / "new" / "store";
  // The spaces around the text are trimmed, and the two missing parents are created along with the
  // folder. The folder must end up empty, so any file written to prove it is writable has to be
  // removed again.
  const auto checked = check_storage_dir(" " + platform::path_text(wanted) + " ");
  ASSERT_TRUE(checked) << checked.error();
  EXPECT_EQ(checked.value(), platform::path_text(wanted));
  EXPECT_TRUE(fs::is_directory(wanted));
  EXPECT_TRUE(fs::is_empty(wanted));

  // A file in the way: named in the message, left as it was.
  const fs::path file = wanted / "a-file";
  testing::write_file(file, "in the way");
  // A regular file used as a parent makes creation fail with ENOTDIR. The message names the path
  // that was asked for.
  const auto refused = check_storage_dir(platform::path_text(file / "store"));
  ASSERT_FALSE(refused);
  testing::expect_system_failure(
      refused.error(), "Could not use storage folder " + platform::path_text(file / "store") + ": ",
      ENOTDIR);
  // Ten is the length of "in the way", so a size of ten shows the blocking file was not rewritten
  // or truncated.
  EXPECT_EQ(fs::file_size(file), 10u);
}

TEST_F(HomeFoldersTest, DefaultStorageDirLivesInDocumentsAndIsCreated) {
  fs::remove_all(testing::documents_folder() / "Tuckbox_Storage");
  Result<std::string> folder = get_default_storage_dir();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(folder.value(), (testing::documents_folder() / "Tuckbox_Storage").string());
  EXPECT_TRUE(fs::is_directory(folder.value()));
}

#ifndef _WIN32  // a profile folder cannot be swapped for a file there
TEST_F(HomeFoldersTest, DefaultStorageDirReportsAFolderThatCannotBeCreated) {
  const fs::path documents = testing::documents_folder();
  // The real Documents folder is renamed aside and a file put in its place, so creating the
  // storage folder inside it must fail.
  fs::rename(documents, testing::documents_folder().parent_path() / "Documents-aside");
  testing::write_file(documents, "a file where Documents should be");
  Result<std::string> folder = get_default_storage_dir();
  // The home is restored before the assertions, because a failing ASSERT would return early and
  // leave Documents as a file for the tests that follow.
  fs::remove(documents);
  fs::rename(testing::documents_folder().parent_path() / "Documents-aside", documents);
  ASSERT_FALSE(folder.ok());
  testing::expect_system_failure(folder.error(),
                                 "Could not create Tuckbox storage folder: ", ENOTDIR);
}
#endif

TEST_F(HomeFoldersTest, DesktopDirIsCreatedAgainWhenDeleted) {
  fs::remove_all(testing::desktop_folder());
  Result<std::string> folder = get_desktop_dir();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_TRUE(fs::is_directory(platform::path_from_text(folder.value())));
#ifndef _WIN32  // Windows may stop reporting a deleted Desktop; then the profile's is used
  EXPECT_EQ(folder.value(), testing::desktop_folder().string());
#endif
}

#ifndef _WIN32  // a profile folder cannot be swapped for a file there
// Here a file in the way is reported with EEXIST rather than ENOTDIR, because the file takes the
// Desktop's own name instead of sitting above it.
TEST_F(HomeFoldersTest, DesktopDirReportsAFileInTheWay) {
  fs::remove_all(testing::desktop_folder());
  testing::write_file(testing::desktop_folder(), "not a folder");
  Result<std::string> folder = get_desktop_dir();
  // The Desktop folder is put back before asserting, so a failure cannot leave the file in place.
  fs::remove(testing::desktop_folder());
  fs::create_directories(testing::desktop_folder());
  ASSERT_FALSE(folder.ok());
  testing::expect_system_failure(folder.error(),
                                 "Could not create/access Desktop folder: ", EEXIST);
}
#endif

}  // namespace
}  // namespace tuckbox
