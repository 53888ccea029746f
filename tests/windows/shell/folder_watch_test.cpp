// The folder watch through ReadDirectoryChangesW under Wine: a burst of changes in a watched
// folder reaches this thread's message loop once; nothing arrives after the watch ends.

#include "host/win32/folder_watch_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/windows/support/shell_test_support.h"

namespace tuckbox::win32 {
namespace {

namespace fs = std::filesystem;
using namespace shell_test;
using namespace std::chrono_literals;

TEST(FolderWatch, ABurstOfChangesIsReportedOnceOnTheStartingThread) {
  const fs::path folder = temporary_file(L"watch");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const DWORD starter = GetCurrentThreadId();
  int reports = 0;
  DWORD reported_on = 0;
  auto watch = start_folder_watch(folder, ChangeBurst(100, 2000), [&] {
    ++reports;
    reported_on = GetCurrentThreadId();
  });
  ASSERT_TRUE(watch.ok()) << watch.error();

  std::ofstream(folder / L"download.bin") << "first part";
  std::ofstream(folder / L"download.bin", std::ios::app) << "second part";
  fs::create_directory(folder / L"New folder");
  EXPECT_TRUE(pump_until([&] { return reports > 0; }, 10s));
  pump_for(500ms);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reported_on, starter);

  watch.value().reset();
  std::ofstream(folder / L"after.txt") << "x";
  pump_for(500ms);
  EXPECT_EQ(reports, 1) << "no report after the watch ended";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tuckbox::win32
