#include "services/desktop_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "services/platform/platform.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif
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

  Result<std::vector<DesktopEntry>> listed = list_desktop("");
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

// The storage folder on the desktop, inside a folder there, or holding nothing of it.
TEST_F(DesktopListing, EntriesThatAreOrHoldTheStorageFolderAreMarked) {
  const fs::path desk = testing::desktop_folder();
  testing::write_file(desk / "Work" / "Tuckbox" / "Images" / "a.png", "png");
  testing::write_file(desk / "Storage" / "Files" / "b.txt", "b");
  testing::write_file(desk / "report.txt", "r");
  fs::create_directories(desk / "Other");
  auto marked = [](const std::string& storage_dir) {
    std::map<std::string, bool> result;
    Result<std::vector<DesktopEntry>> listed = list_desktop(storage_dir);
    EXPECT_TRUE(listed) << listed.error();
    for (const DesktopEntry& entry : listed.value()) result[entry.name] = entry.storage;
    return result;
  };
  using Marks = std::map<std::string, bool>;
  EXPECT_EQ(marked(platform::path_text(desk / "Storage")),
            (Marks{{"Work", false}, {"Storage", true}, {"report.txt", false}, {"Other", false}}));
  EXPECT_EQ(marked(platform::path_text(desk / "Work" / "Tuckbox")),
            (Marks{{"Work", true}, {"Storage", false}, {"report.txt", false}, {"Other", false}}));
  // The desktop itself as the storage folder: every entry lies in it.
  EXPECT_EQ(marked(platform::path_text(desk)),
            (Marks{{"Work", true}, {"Storage", true}, {"report.txt", true}, {"Other", true}}));
  // Elsewhere (the default folder in Documents): nothing on the desktop is marked.
  EXPECT_EQ(marked(""),
            (Marks{{"Work", false}, {"Storage", false}, {"report.txt", false}, {"Other", false}}));
}

// Writing deep inside a folder leaves the folder's own time alone; its content time follows.
// (File times are set, folder times are not: some systems refuse to set a folder's.)
TEST_F(DesktopListing, AFolderReportsTheNewestTimeInsideIt) {
  const fs::path desk = testing::desktop_folder();
  const fs::path deep = desk / "Album" / "2024" / "raw";
  testing::write_file(deep / "photo.jpg", "jpeg");
  testing::write_file(desk / "old.txt", "old");
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(deep / "photo.jpg", now + std::chrono::hours(1));

  auto times_of = [](const std::string& name) {
    Result<std::vector<DesktopEntry>> listed = list_desktop("");
    EXPECT_TRUE(listed) << listed.error();
    for (const DesktopEntry& entry : listed.value()) {
      if (entry.name == name) return std::make_pair(entry.modified, entry.content_modified);
    }
    ADD_FAILURE() << name << " not listed";
    return std::make_pair(std::int64_t{0}, std::int64_t{0});
  };
  const auto [album_own, album_content] = times_of("Album");
  EXPECT_NEAR(static_cast<double>(album_content - album_own), 3600.0 * 1000, 60'000.0);
  const auto [file_own, file_content] = times_of("old.txt");
  EXPECT_EQ(file_content, file_own);

  // Written again deep inside: the folder's content time moves, its own does not.
  testing::write_file(deep / "photo.jpg", "jpeg, more of it");
  fs::last_write_time(deep / "photo.jpg", now + std::chrono::hours(2));
  const auto [own_after, content_after] = times_of("Album");
  EXPECT_EQ(own_after, album_own);
  EXPECT_NEAR(static_cast<double>(content_after - album_content), 3600.0 * 1000, 1000.0);
}

#ifndef _WIN32
// Pipes, sockets and device nodes are nothing to store: listed as their own kind.
TEST_F(DesktopListing, SpecialFilesAreListedAsTheirOwnKind) {
  const fs::path desk = testing::desktop_folder();
  ASSERT_EQ(::mkfifo((desk / "pipe").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (desk / "socket").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const bool device = ::mknod((desk / "null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
  fs::create_symlink(desk / "pipe", desk / "pipe-link");
  testing::write_file(desk / "plain.txt", "x");

  Result<std::vector<DesktopEntry>> listed = list_desktop("");
  ::close(sock);
  ASSERT_TRUE(listed) << listed.error();
  std::map<std::string, std::string> kinds;
  for (const DesktopEntry& entry : listed.value()) kinds[entry.name] = entry.kind;
  std::map<std::string, std::string> expected{
      {"pipe", "special"}, {"socket", "special"}, {"pipe-link", "special"}, {"plain.txt", "file"}};
  if (device) expected["null"] = "special";
  EXPECT_EQ(kinds, expected);
}
#endif

#ifndef _WIN32  // Windows may stop reporting a deleted Desktop; then the profile's is used
TEST_F(DesktopListing, AMissingDesktopIsCreatedAndListedEmpty) {
  fs::remove_all(testing::desktop_folder());
  Result<std::vector<DesktopEntry>> listed = list_desktop("");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_TRUE(listed.value().empty());
  EXPECT_TRUE(fs::is_directory(testing::desktop_folder()));
}
#endif

TEST(DesktopWatch, PassesTheSettingToTheShellAndItsReasonAsItIs) {
  std::vector<bool> asked;
  DesktopWatchFacility watch{[&](bool enabled) -> Status {
    asked.push_back(enabled);
    if (!enabled) return fail("the monitor is gone");
    return success();
  }};
  EXPECT_TRUE(watch_desktop(true, watch));
  const Status stopped = watch_desktop(false, watch);
  ASSERT_FALSE(stopped);
  // The document's alert names the failure ("Could not watch the desktop:"); one sentence.
  EXPECT_EQ(stopped.error(), "the monitor is gone");
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));

  const Status absent = watch_desktop(true, DesktopWatchFacility{});
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error(), "the desktop watch is not available here");
}

}  // namespace
}  // namespace tuckbox
