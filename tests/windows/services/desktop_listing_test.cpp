// What the desktop listing leaves out on Windows: entries marked hidden or system, and the
// folder's desktop.ini, whatever the case of its name.

#include <windows.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "services/platform/desktop_listing.h"
#include "tests/windows/support/windows_test_support.h"

namespace tuckbox {
namespace {

using windows_test::TempFolder;
using windows_test::write_file;

// Four of the six entries must be dropped, by attribute or by name, so the listing has to filter
// on the hidden and system bits and match desktop.ini without regard to case.
TEST(DesktopListingWindows, LeavesOutHiddenAndSystemEntriesAndDesktopIni) {
  TempFolder desk;
  ASSERT_TRUE(write_file(desk / L"report.pdf", "12345"));
  // The name is in mixed case and carries no hidden or system attribute, so only a case-blind name
  // match can leave it out.
  ASSERT_TRUE(write_file(desk / L"Desktop.INI", "[.ShellClassInfo]"));
  ASSERT_TRUE(write_file(desk / L"secret.txt", "x"));
  ASSERT_TRUE(write_file(desk / L"system.dat", "x"));
  ASSERT_TRUE(CreateDirectoryW((desk / L"Hidden folder").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((desk / L"Projects").c_str(), nullptr));
  ASSERT_TRUE(SetFileAttributesW((desk / L"secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((desk / L"system.dat").c_str(), FILE_ATTRIBUTE_SYSTEM));
  // The hidden folder checks that the attribute filter applies to folders as well as to files.
  ASSERT_TRUE(SetFileAttributesW((desk / L"Hidden folder").c_str(),
                                 FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));

  // Joining an empty part gives the folder's path with a trailing separator, which the listing has
  // to accept.
  auto listed = platform::list_visible_entries(desk / L"");
  ASSERT_TRUE(listed.ok()) << listed.error();
  std::map<std::wstring, platform::VisibleEntry> by_name;
  for (const auto& entry : listed.value()) by_name[entry.name.wstring()] = entry;
  // Only report.pdf and Projects may remain.
  ASSERT_EQ(by_name.size(), 2u);
  EXPECT_EQ(by_name.at(L"report.pdf").size, 5u);
  EXPECT_FALSE(by_name.at(L"report.pdf").folder);
  // A time counted in seconds would be about a thousand times smaller and fall below this bound.
  EXPECT_GT(by_name.at(L"report.pdf").modified, 1'600'000'000'000LL) << "milliseconds since 1970";
  EXPECT_TRUE(by_name.at(L"Projects").folder);
}

}  // namespace
}  // namespace tuckbox
