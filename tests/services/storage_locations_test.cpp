#include "services/storage_locations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <cerrno>

#include "tests/services/support/isolated_home.h"
#include "tests/services/support/system_errors.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::test_home;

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
      {"\xC2\xA0" "Caf\xC3\xA9" "\xE2\x80\xAF", "Caf\xC3\xA9"},
      {"ctrl\x01" "char", "ctrl\x01" "char"},
      {"CON", "CON"},
      {"\xF0\x9F\x93\xA6 Boxes", "\xF0\x9F\x93\xA6 Boxes"},
  };
  for (const auto& [name, folder] : cases) {
    EXPECT_EQ(category_folder_name(name), folder) << "name: " << name;
  }
}

TEST(StorageRoot, BlankTextMeansTheDefaultFolderWhichIsCreated) {
  const fs::path expected = test_home() / "Documents" / "Tuckbox_Storage";
  for (const char* text : {"", "   ", "\t\n\xE3\x80\x80"}) {
    fs::remove_all(expected);
    Result<fs::path> root = resolve_storage_root(text);
    ASSERT_TRUE(root.ok()) << root.error();
    EXPECT_EQ(root.value(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
  }
}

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

TEST(DefaultStorageDir, LivesInDocumentsAndIsCreated) {
  fs::remove_all(test_home() / "Documents" / "Tuckbox_Storage");
  Result<std::string> folder = get_default_storage_dir();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(folder.value(), (test_home() / "Documents" / "Tuckbox_Storage").string());
  EXPECT_TRUE(fs::is_directory(folder.value()));
}

TEST(DefaultStorageDir, ReportsAFolderThatCannotBeCreated) {
  const fs::path documents = test_home() / "Documents";
  fs::rename(documents, test_home() / "Documents-aside");
  testing::write_file(documents, "a file where Documents should be");
  Result<std::string> folder = get_default_storage_dir();
  fs::remove(documents);
  fs::rename(test_home() / "Documents-aside", documents);
  ASSERT_FALSE(folder.ok());
  testing::expect_system_failure(folder.error(), "Could not create Tuckbox storage folder: ", ENOTDIR);
}

TEST(DesktopDir, IsCreatedAgainWhenDeleted) {
  fs::remove_all(test_home() / "Desktop");
  Result<std::string> folder = get_desktop_dir();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(folder.value(), (test_home() / "Desktop").string());
  EXPECT_TRUE(fs::is_directory(test_home() / "Desktop"));
}

TEST(DesktopDir, ReportsAFileInTheWay) {
  fs::remove_all(test_home() / "Desktop");
  testing::write_file(test_home() / "Desktop", "not a folder");
  Result<std::string> folder = get_desktop_dir();
  fs::remove(test_home() / "Desktop");
  fs::create_directories(test_home() / "Desktop");
  ASSERT_FALSE(folder.ok());
  testing::expect_system_failure(folder.error(), "Could not create/access Desktop folder: ", EEXIST);
}

}  // namespace
}  // namespace tuckbox
