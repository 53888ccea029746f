#include "services/desktop_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "services/platform/platform.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;

class DesktopListing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's desktop";
    // Emptied, not removed: Windows may stop reporting a Desktop folder that was deleted.
    fs::create_directories(testing::desktop_folder());
    for (const auto& entry : fs::directory_iterator(testing::desktop_folder())) {
      fs::remove_all(entry.path());
    }
  }
};

TEST_F(DesktopListing, ListsVisibleEntriesWithKindSizeAndTimeButNoStagesOrHiddenOnes) {
  const fs::path desk = testing::desktop_folder();
  testing::write_file(desk / "report.pdf", "12345");
  testing::write_file(desk / "Projects" / "inside.txt", "x");
  testing::write_file(desk / ".tuckbox-partial-1-2" / "copy.bin", "x");  // a transfer's stage
#ifndef _WIN32
  testing::write_file(desk / ".hidden", "x");  // Windows marks hidden entries by attribute
#endif
  const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();

  Result<std::vector<DesktopEntry>> listed = list_desktop();
  ASSERT_TRUE(listed) << listed.error();
  std::map<std::string, DesktopEntry> by_name;
  for (const DesktopEntry& entry : listed.value()) by_name[entry.name] = entry;
  ASSERT_EQ(by_name.size(), 2u);

  const DesktopEntry& file = by_name.at("report.pdf");
  EXPECT_EQ(file.kind, "file");
  EXPECT_EQ(file.path, platform::path_text(desk / "report.pdf"));
  EXPECT_EQ(file.size, 5u);
  EXPECT_LT(std::abs(file.modified - now_ms), 60'000) << "milliseconds since 1970";

  const DesktopEntry& folder = by_name.at("Projects");
  EXPECT_EQ(folder.kind, "folder");
  EXPECT_EQ(folder.size, 0u);
}

#ifndef _WIN32  // Windows may stop reporting a deleted Desktop; then the profile's is used
TEST_F(DesktopListing, AMissingDesktopIsCreatedAndListedEmpty) {
  fs::remove_all(testing::desktop_folder());
  Result<std::vector<DesktopEntry>> listed = list_desktop();
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_TRUE(listed.value().empty());
  EXPECT_TRUE(fs::is_directory(testing::desktop_folder()));
}
#endif

TEST(DesktopWatch, PassesTheSettingToTheShellAndPrefixesItsFailures) {
  std::vector<bool> asked;
  DesktopWatchFacility watch{[&](bool enabled) -> Status {
    asked.push_back(enabled);
    if (!enabled) return fail("the monitor is gone");
    return success();
  }};
  EXPECT_TRUE(watch_desktop(true, watch));
  const Status stopped = watch_desktop(false, watch);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(), "Could not watch Desktop folder: the monitor is gone");
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));

  const Status absent = watch_desktop(true, DesktopWatchFacility{});
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error(), "Could not watch Desktop folder: not available here");
}

}  // namespace
}  // namespace tuckbox
