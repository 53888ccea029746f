// Stored names that are not UTF-8: every command that takes a path reaches the exact bytes the
// scan found, through the lossless text form of the path.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "services/launcher.h"
#include "services/platform/platform.h"
#include "services/reveal.h"
#include "services/storage_scan.h"
#include "services/storage_transfers.h"
#include "services/target_icon.h"
#include "tests/services/storage_transfers_fixture.h"
#include "tests/support/recorded_programs.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// This is U+FFFD in UTF-8. The lossless text form writes each undecodable byte as this marker plus
// two upper-case hex digits, and it doubles a real marker.
const std::string kMarker = "\xEF\xBF\xBD";

struct Name {
  std::string bytes;  // on disk
  std::string shown;  // the scan's name
  bool folder = false;
};

// A Latin-1 file name, a folder whose name starts with bytes that begin nothing, and a valid
// name that spells the first one's text form: three entries, three texts.
const std::vector<Name> kNames = {
    {"caf\xE9.txt", "caf" + kMarker + "E9.txt"},
    {"\xFF\xFE dir", kMarker + "FF" + kMarker + "FE dir", true},
    {"caf" + kMarker + "E9.txt", "caf" + kMarker + kMarker + "E9.txt"},
};

// Each file, and each folder's inner file, holds the name's own bytes, so reading it back shows
// which entry a path actually reached.
void make_entry(const fs::path& folder, const Name& name) {
  if (name.folder) {
    write_file(folder / name.bytes / "inside.txt", name.bytes);
  } else {
    write_file(folder / name.bytes, name.bytes);
  }
}

// A folder is checked through its inner file, since a folder has no content of its own.
std::string content_of(const fs::path& path, const Name& name) {
  return read_file(name.folder ? path / "inside.txt" : path);
}

class UndecodableNamesTest : public testing::TransfersTest {
 protected:
  // All three names go into the Docs group of the storage before each test.
  void SetUp() override {
    TransfersTest::SetUp();
    for (const Name& name : kNames) make_entry(storage() / "Docs", name);
  }

  // The scan's entry for a name; its path text must give the exact bytes back.
  std::optional<StorageEntry> scanned(const Name& name) {
    const auto entries = scan_storage(platform::path_text(storage()));
    EXPECT_TRUE(entries) << entries.error();
    if (!entries) return std::nullopt;
    // Exactly three entries are expected, so the scan neither drops nor merges names whose texts
    // look alike.
    EXPECT_EQ(entries.value().size(), kNames.size());
    for (const StorageEntry& entry : entries.value()) {
      // Entries are matched by turning their path text back into bytes rather than by comparing
      // texts, so this also checks the round trip.
      if (platform::path_from_text(entry.path) == storage() / "Docs" / name.bytes) return entry;
    }
    return std::nullopt;
  }
};

TEST_F(UndecodableNamesTest, TheScanShowsEachNameReadablyAndItsPathLeadsBack) {
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.shown);
    const auto entry = scanned(name);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, name.shown);
    // The path text is the storage folder's text, a slash and the shown name, so the escapes carry
    // over into whole paths.
    EXPECT_EQ(entry->path, platform::path_text(storage() / "Docs") + "/" + name.shown);
    EXPECT_EQ(entry->group, "Docs");
    EXPECT_EQ(entry->kind, name.folder ? "folder" : "file");
  }
}

TEST_F(UndecodableNamesTest, OpenRevealAndIconReachTheExactBytes) {
  // xdg-open is found in the recorded programs' folder put on PATH, and the test reads back its
  // calls and their arguments.
  testing::RecordedPrograms programs(root() / "programs");
  programs.add("xdg-open");
  testing::ScopedPath path({programs.bin()});
  testing::ScopedEnvironment environment;  // no session bus: a reveal opens the folder
  environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  environment.set("XDG_RUNTIME_DIR", std::nullopt);

  // Calls pile up across names: each name adds one for the launch and one for the reveal, so after
  // the second name four calls are expected.
  std::size_t started = 0;
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.shown);
    const auto entry = scanned(name);
    ASSERT_TRUE(entry.has_value());
    const auto launched = launch_target(entry->path);
    ASSERT_TRUE(launched) << launched.error();
    const auto calls = programs.wait_for_calls(++started);
    ASSERT_EQ(calls.size(), started);
    // Any earlier call may match, since the list holds every call so far; its single argument must
    // be the native bytes, not the text.
    const bool exact = std::any_of(calls.begin(), calls.end(), [&](const auto& call) {
      return call.arguments == std::vector<std::string>{(storage() / "Docs" / name.bytes).native()};
    });
    EXPECT_TRUE(exact) << "xdg-open did not get the name's own bytes";

    const auto revealed = reveal_target(entry->path);
    ASSERT_TRUE(revealed) << revealed.error();
    ASSERT_EQ(programs.wait_for_calls(++started).size(), started);

    // Only success is checked here: the icon lookup must reach the bytes without failing, whatever
    // picture it gives.
    const auto icon = get_target_icon(entry->path);
    EXPECT_TRUE(icon) << icon.error();
  }
}

TEST_F(UndecodableNamesTest, ExportMoveOutAndMoveBackInKeepTheBytes) {
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.shown);
    const auto entry = scanned(name);
    ASSERT_TRUE(entry.has_value());
    const fs::path exported = root() / "exported";
    const fs::path desk = root() / "desk";

    // Export twice: the second copy gets the numbered form of the same bytes.
    const auto copy = copy_to_folder(entry->path, platform::path_text(exported));
    ASSERT_TRUE(copy) << copy.error();
    EXPECT_EQ(platform::path_from_text(copy.value()), exported / name.bytes);
    EXPECT_EQ(content_of(exported / name.bytes, name), name.bytes);
    const auto second = copy_to_folder(entry->path, platform::path_text(exported));
    ASSERT_TRUE(second) << second.error();
    const fs::path numbered = platform::path_from_text(second.value());
    EXPECT_TRUE(fs::exists(numbered));
    EXPECT_NE(numbered, exported / name.bytes);
    // For a file, the last four bytes (".txt") are cut before looking for " (2)", so the number
    // comes before the extension. A folder gets " (2)" after its whole name.
    EXPECT_TRUE(numbered.filename().native().starts_with(
        name.folder ? name.bytes + " (2)" : name.bytes.substr(0, name.bytes.size() - 4) + " (2)"))
        << numbered;

    const auto out = move_out_of_storage(entry->path, platform::path_text(desk));
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(platform::path_from_text(out.value()), desk / name.bytes);
    EXPECT_FALSE(fs::exists(storage() / "Docs" / name.bytes));

    // The move back takes the desk path text that the move out gave. It must land on the same scan
    // path text, so the bytes survive both ways.
    const auto back = move_to_storage(out.value(), platform::path_text(storage()), "Docs");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), entry->path);
    EXPECT_EQ(content_of(storage() / "Docs" / name.bytes, name), name.bytes);
    EXPECT_FALSE(fs::exists(desk / name.bytes));
  }
}

}  // namespace
}  // namespace tuckbox
