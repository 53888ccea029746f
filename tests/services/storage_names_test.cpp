/*
 * These tests cover the rules for naming items in storage. numbered_name builds "stem (n).ext"
 * candidates, source_name takes the item name from a source path, and unique_destination tries the
 * plain name first and then numbered names until one is free. The last test fills every number to
 * reach the failure, then frees one to show the search picks it up.
 */
#include "services/storage_names.h"

#include <gtest/gtest.h>

#include "services/storage_move_steps.h"
#include "tests/services/storage_test_support.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::TempFolderTest;
using testing::write_file;

// The number goes before the last dot. "archive.tar.gz" therefore gives "archive.tar (2).gz",
// while a dot that starts the name, as in ".env", is not treated as an extension. A trailing dot
// counts as an empty extension, giving "trailing (2).".
TEST(NumberedName, SplitsAtTheLastDotUnlessItLeadsTheName) {
  const struct {
    const char* name;
    int number;
    const char* expected;
  } cases[] = {
      {"report.txt", 2, "report (2).txt"},
      {"report.txt", 9999, "report (9999).txt"},
      {"archive.tar.gz", 2, "archive.tar (2).gz"},
      {".env", 2, ".env (2)"},
      {"Photos", 3, "Photos (3)"},
      {"Photos.old", 2, "Photos (2).old"},
      {"Notes", 2, "Notes (2)"},
      {"trailing.", 2, "trailing (2)."},
      {"ünïcødé.txt", 2, "ünïcødé (2).txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbered_name(c.name, c.number), fs::path(c.expected)) << c.name;
  }
}

// The same split is checked on names whose bytes are not valid Unicode. POSIX keeps those bytes
// unchanged, while Windows replaces the parts it cannot convert.
TEST(NumberedName, OfANameThatIsNotUnicodeText) {
  fs::path stem = testing::not_unicode_name();
  stem += ".txt";
  fs::path extension = "notes.";
  extension += testing::not_unicode_name();
#ifdef _WIN32
  // Unpaired surrogates have no text form: stand-ins take their place.
  EXPECT_EQ(numbered_name(stem, 2), fs::path("item (2).txt"));
  EXPECT_EQ(numbered_name(extension, 2), fs::path("notes (2)"));
#else
  // POSIX names keep their bytes.
  EXPECT_EQ(numbered_name(stem, 2), fs::path("\xff\xfe (2).txt"));
  EXPECT_EQ(numbered_name(extension, 2), fs::path("notes (2).\xff\xfe"));
#endif
}

// Trailing slashes and a final "." are skipped to reach the last real component. A root, "..", "."
// or empty path gives no name.
TEST(SourceName, IsTheLastComponentOrNothing) {
  const struct {
    const char* path;
    const char* name;  // nullptr: no name
  } cases[] = {
      {"/home/u/report.txt", "report.txt"},
      {"/home/u/Photos/", "Photos"},
      {"/home/u/Photos/.", "Photos"},
      {"relative", "relative"},
      {"/", nullptr},
      {"//", nullptr},
      {"/home/..", nullptr},
      {".", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto name = source_name(c.path);
    if (c.name == nullptr) {
      EXPECT_FALSE(name) << c.path;
    } else {
      ASSERT_TRUE(name) << c.path;
      EXPECT_EQ(*name, fs::path(c.name)) << c.path;
    }
  }
}

using UniqueDestinationTest = TempFolderTest;

TEST_F(UniqueDestinationTest, GivesTheNameItselfOrTheFirstFreeNumber) {
  write_file(root() / "report.txt", "1");
  write_file(root() / "report (2).txt", "2");
  write_file(root() / "Photos.old" / "a.jpg", "a");
  EXPECT_EQ(unique_destination(root() / "fresh.txt").value(), root() / "fresh.txt");
  // "report.txt" and "report (2).txt" are both taken, so 3 is the first free number. "Photos.old"
  // is a folder, yet it is still split like a file name.
  EXPECT_EQ(unique_destination(root() / "report.txt").value(), root() / "report (3).txt");
  EXPECT_EQ(unique_destination(root() / "Photos.old").value(), root() / "Photos (2).old");
}

// A link whose target is missing is treated as a free name, so unique_destination returns it
// unchanged.
TEST_F(UniqueDestinationTest, ADanglingLinkCountsAsFree) {
  TUCKBOX_SKIP_WITHOUT_LINKS();
  fs::create_symlink(root() / "gone", root() / "link");
  EXPECT_EQ(unique_destination(root() / "link").value(), root() / "link");
}

TEST_F(UniqueDestinationTest, FailsWhenEveryNumberIsTaken) {
  write_file(root() / "full.txt", "");
  // Every number from kFirstNumber to kLastNumber is occupied, so no candidate is left.
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    write_file(root() / numbered_name("full.txt", number), "");
  }
  const auto result = unique_destination(root() / "full.txt");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "no free name for full.txt");

  // Once the file numbered 9999 is removed, that number becomes the first free one and is
  // returned.
  fs::remove(root() / "full (9999).txt");
  EXPECT_EQ(unique_destination(root() / "full.txt").value(), root() / "full (9999).txt");
}

}  // namespace
}  // namespace tuckbox
