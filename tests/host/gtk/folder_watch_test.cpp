// The folder watch through GIO's monitor: a burst of changes in a watched folder is reported
// once, after the folder is quiet; nothing is reported after the watch ends.

#include "host/gtk/folder_watch.h"

#include <gtest/gtest.h>
#include <glib/gstdio.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tuckbox::gtk {
namespace {

namespace fs = std::filesystem;

// Runs the default main context until `done` or the time is up.
template <typename Done>
void run_loop_until(Done done, guint limit_ms) {
  bool timed_out = false;
  const guint timer = g_timeout_add(
      limit_ms,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
  if (!timed_out) g_source_remove(timer);
}

class FolderWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* made = g_dir_make_tmp("tuckbox-watch-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    folder = made;
    g_free(made);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(FolderWatchTest, ABurstOfChangesIsReportedOnceWhenQuiet) {
  int reports = 0;
  auto watch = FolderWatch::start(folder, ChangeBurst(100, 2000), [&] { ++reports; });
  ASSERT_TRUE(watch) << watch.error();

  {
    std::ofstream file(folder / "download.bin");
    file << "first part";
  }
  std::ofstream(folder / "download.bin", std::ios::app) << "second part";
  fs::create_directory(folder / "New folder");
  run_loop_until([&] { return reports > 0; }, 5000);
  EXPECT_EQ(reports, 1);
  run_loop_until([] { return false; }, 400);  // nothing more arrives on its own
  EXPECT_EQ(reports, 1);

  watch.value().reset();
  std::ofstream(folder / "after.txt") << "x";
  run_loop_until([] { return false; }, 400);
  EXPECT_EQ(reports, 1) << "no report after the watch ended";
}

// A file written without pause is still reported while it is written, at the longest wait.
TEST_F(FolderWatchTest, AFileWrittenWithoutPauseIsReportedAtTheLongestWait) {
  int reports = 0;
  auto watch = FolderWatch::start(folder, ChangeBurst(300, 600), [&] { ++reports; });
  ASSERT_TRUE(watch) << watch.error();
  std::ofstream file(folder / "capture.log");
  const gint64 end = g_get_monotonic_time() + 2'000'000;
  while (g_get_monotonic_time() < end) {
    file << "line\n" << std::flush;
    run_loop_until([] { return false; }, 100);  // a change every 100 ms: never quiet
  }
  EXPECT_GE(reports, 2) << "reports while the file was being written";
}

}  // namespace
}  // namespace tuckbox::gtk
