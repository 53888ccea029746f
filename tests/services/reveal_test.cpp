#include "services/reveal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/platform/platform.h"
#include "services/storage_locations.h"
#include "tests/services/storage_test_support.h"

#ifdef _WIN32
#include "services/platform/wide_text_win32.h"
#include "tests/windows/support/windows_test_support.h"
#else
#include "tests/support/recorded_programs.h"
#endif

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using platform::path_text;
using testing::write_file;

// One started program as the stand-in saw it.
struct Started {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const Started&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Started& started) {
  out << started.program;
  for (const std::string& argument : started.arguments) out << " [" << argument << "]";
  return out;
}

#ifdef _WIN32
// The programs are stand-ins placed beside this test program (see storage.cmake): the
// program search looks there before the system folder. Each writes what it got to the file
// named by TUCKBOX_RECORDER_OUTPUT.
class StartedPrograms {
 public:
  explicit StartedPrograms(const fs::path& folder) : output_(folder / "started.bin") {
    fs::create_directories(folder);
    environment_.set("TUCKBOX_RECORDER_OUTPUT", output_.string());
  }

  // Waits for the next program to be started and answers what it recorded.
  Started next() {
    const auto recording = windows_test::wait_for_recording(output_);
    if (!recording) return {"(nothing was started)", {}};
    fs::remove(output_);
    Started started{platform::utf8_from_wide(fs::path(recording->module).filename().native()), {}};
    for (const std::wstring& argument : recording->arguments) {
      started.arguments.push_back(platform::utf8_from_wide(argument));
    }
    return started;
  }

  bool none_started() const { return !fs::exists(output_); }

 private:
  fs::path output_;
  testing::ScopedEnvironment environment_;
};

Started shown_selected(const fs::path& item) {
  return {"explorer.exe", {"/select," + path_text(item)}};
}
Started folder_opened(const fs::path& folder) { return {"explorer.exe", {path_text(folder)}}; }
Started link_opened(const std::string& link) {
  return {"rundll32.exe", {"url.dll,FileProtocolHandler", link}};
}
#else
// The desktop's opener is a recording stand-in, the only program on PATH; with no session bus
// on offer, showing an item opens its folder through that opener.
class StartedPrograms {
 public:
  explicit StartedPrograms(const fs::path& folder) : programs_(folder), path_({programs_.bin()}) {
    programs_.add("xdg-open");
    environment_.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    environment_.set("XDG_RUNTIME_DIR", std::nullopt);
  }

  // Waits for the next program to be started and answers what it recorded.
  Started next() {
    const auto calls = programs_.wait_for_calls(seen_.size() + 1);
    // The records come in no particular order: the new one is the one not seen before.
    std::vector<Started> unseen;
    for (const testing::RecordedCall& call : calls)
      unseen.push_back({call.program, call.arguments});
    for (const Started& old : seen_) {
      const auto match = std::find(unseen.begin(), unseen.end(), old);
      if (match != unseen.end()) unseen.erase(match);
    }
    if (unseen.empty()) return {"(nothing was started)", {}};
    seen_.push_back(unseen.front());
    return unseen.front();
  }

  bool none_started() const { return programs_.calls().size() == seen_.size(); }

 private:
  testing::RecordedPrograms programs_;
  testing::ScopedPath path_;
  testing::ScopedEnvironment environment_;
  std::vector<Started> seen_;
};

Started shown_selected(const fs::path& item) {
  return {"xdg-open", {path_text(item.parent_path())}};
}
Started folder_opened(const fs::path& folder) { return {"xdg-open", {path_text(folder)}}; }
Started link_opened(const std::string& link) { return {"xdg-open", {link}}; }
#endif

class RevealTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    started_.emplace(root() / "started");
  }
  void TearDown() override {
    started_.reset();
    TempFolderTest::TearDown();
  }

  Started next_started() { return started_->next(); }
  // Nothing more was started (given a moment, as started programs are not waited for).
  bool none_started() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return started_->none_started();
  }

 private:
  std::optional<StartedPrograms> started_;
};

TEST_F(RevealTest, AnExistingItemIsShownInItsFolder) {
  const fs::path folder = root() / "with space";
  write_file(folder / "report.txt", "");
  ASSERT_TRUE(reveal_target("  " + path_text(folder / "report.txt") + "\t"));
  EXPECT_EQ(next_started(), shown_selected(folder / "report.txt"));
  // A folder is shown inside its parent, not opened.
  ASSERT_TRUE(reveal_target(path_text(folder)));
  EXPECT_EQ(next_started(), shown_selected(folder));
}

TEST_F(RevealTest, WhatIsNotOnDiskGoesToTheLaunchProcedure) {
  ASSERT_TRUE(reveal_target(" https://example.com/a b "));
  EXPECT_EQ(next_started(), link_opened("https://example.com/a b"));

  const std::string missing = path_text(root() / "gone.txt");
  const auto not_found = reveal_target(" " + missing + " ");
  ASSERT_FALSE(not_found);
  EXPECT_EQ(not_found.error(), "Target does not exist or is not a recognized URL: " + missing);
  const auto empty = reveal_target(" \t\n");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "Empty target");
  EXPECT_TRUE(none_started());
}

TEST_F(RevealTest, TheControlPanelIsStartedWhereOneExists) {
  const auto control = reveal_target("Control.EXE");
#ifdef _WIN32
  ASSERT_TRUE(control) << control.error();
  EXPECT_EQ(next_started(), (Started{"control.exe", {}}));
#else
  // This desktop offers no settings program on the test's PATH.
  ASSERT_FALSE(control);
  EXPECT_EQ(control.error(), "Could not open system settings: program not found");
  EXPECT_TRUE(none_started());
#endif
}

TEST_F(RevealTest, OpeningTheStorageFolderCreatesItFirst) {
  const fs::path nested = root() / "a" / "b" / "storage";
  ASSERT_TRUE(open_storage_folder("  " + path_text(nested)));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(next_started(), folder_opened(nested));

  ASSERT_TRUE(open_storage_folder(" "));
  const auto default_root = resolve_default_storage_dir();
  ASSERT_TRUE(default_root) << default_root.error();
  EXPECT_EQ(next_started(), folder_opened(default_root.value()));

  write_file(root() / "file", "");
  const auto refused = open_storage_folder(path_text(root() / "file" / "storage"));
  ASSERT_FALSE(refused);
  testing::expect_system_failure(refused.error(),
                                 "Could not create/open storage folder: ", ENOTDIR);
  EXPECT_TRUE(none_started());
}

}  // namespace
}  // namespace tuckbox
