// Dragging an item out: only the saved dock's items go, in the form the drag hands over, and
// the window is asked only for those.
#include "services/drag_out.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "services/config_store.h"
#include "services/platform/platform.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;

class DragOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second test saves the config, which would land in the real user's config folder unless
    // the home folder is isolated.
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's config";
    folder = testing::fresh_folder("drag-out");
    // The emoji in the name checks that non-ASCII paths survive path_text and the JSON config
    // intact.
    stored_file = folder / "Files" / "report 📄.txt";
    stored_folder = folder / "Projects" / "site";
    testing::write_file(stored_file, "quarterly");
    fs::create_directories(stored_folder);
    // Listed in the dock as item 5 but never created, so the refusal for a missing file can be
    // reached.
    missing = folder / "Files" / "gone.txt";
    // Holds one item of each kind: two on disk, a web address, a shell location the drag refuses,
    // and a missing file. Targets are stored through path_text so they compare equal to the text
    // the tests pass in.
    const nlohmann::json item_list = nlohmann::json::array({
        {{"id", "1"}, {"label", "report"}, {"type", "file"}, {"target", text(stored_file)}},
        {{"id", "2"}, {"label", "site"}, {"type", "folder"}, {"target", text(stored_folder)}},
        {{"id", "3"}, {"label", "web"}, {"type", "url"}, {"target", "https://example.org/a?b=c"}},
        {{"id", "4"}, {"label", "downloads"}, {"type", "shell"}, {"target", "shell:Downloads"}},
        {{"id", "5"}, {"label", "gone"}, {"type", "file"}, {"target", text(missing)}},
    });
    // A single group "g" that is also the active group; settings stay empty because drag out only
    // reads items.
    config = nlohmann::json{{"activeGroupId", "g"},
                            {"groups", {{{"id", "g"}, {"name", "Files"}, {"items", item_list}}}},
                            {"settings", nlohmann::json::object()}}
                 .dump(2);
  }

  // Converts a path to the text form that the dock stores and that drag_out_item compares against.
  static std::string text(const fs::path& path) { return platform::path_text(path); }

  fs::path folder, stored_file, stored_folder, missing;
  std::string config;
};

TEST_F(DragOutTest, HandsOverTheDocksItemsAndRefusesEverythingElse) {
  struct Case {
    std::string target;
    bool ok;
    DragOutItem::Kind kind;
    std::string message;  // the refusal after "Could not start drag out: "
  };
  // other.txt is created on disk but never added to the dock, so existence alone must not admit a
  // target.
  const std::string outside = text(folder / "Files" / "other.txt");
  testing::write_file(folder / "Files" / "other.txt", "not in the dock");
  // Matching is by exact text: a trailing space or a shortened URL is "not an item", even though
  // the first names the same file. Targets the dock does hold still face the type and existence
  // checks, so shell:Downloads and the missing file each get their own message.
  const std::vector<Case> cases{
      {text(stored_file), true, DragOutItem::Kind::Path, ""},
      {text(stored_folder), true, DragOutItem::Kind::Path, ""},
      {"https://example.org/a?b=c", true, DragOutItem::Kind::Address, ""},
      // An existing file the dock does not hold, and near misses of held targets.
      {outside, false, {}, "not an item of the dock: " + outside},
      {text(stored_file) + " ", false, {}, "not an item of the dock: " + text(stored_file) + " "},
      {"https://example.org/a", false, {}, "not an item of the dock: https://example.org/a"},
      {"", false, {}, "not an item of the dock: "},
      {"shell:Downloads",
       false,
       {},
       "only files, folders and web addresses can be dragged out: shell:Downloads"},
      {text(missing), false, {}, "the file or folder does not exist: " + text(missing)},
  };
  for (const Case& c : cases) {
    const auto item = drag_out_item(config, c.target);
    ASSERT_EQ(item.ok(), c.ok) << c.target;
    if (c.ok) {
      EXPECT_EQ(item.value().kind, c.kind) << c.target;
      EXPECT_EQ(item.value().text, c.target);
    } else {
      EXPECT_EQ(item.error(), "Could not start drag out: " + c.message);
    }
  }
  // A config that is not the dock's holds no items.
  for (const char* broken : {"", "not json", "[]", R"({"groups": 3})", R"({"groups": [{}]})"}) {
    EXPECT_FALSE(drag_out_item(broken, text(stored_file)).ok()) << broken;
  }
}

TEST_F(DragOutTest, TheCommandReadsTheSavedDockAndAsksTheWindowOnlyForItsItems) {
  // run_command reads the dock from the saved config, not from the fixture string, so the config
  // is saved first.
  ASSERT_TRUE(save_config(config).ok());
  std::vector<std::pair<DragOutItem::Kind, std::string>> asked;
  CommandContext context;
  // Records each item the command hands to the window and reports success.
  context.window.start_drag_out = [&](const DragOutItem& item) -> Status {
    asked.emplace_back(item.kind, item.text);
    return success();
  };
  const CommandAnswer started =
      run_command("start_drag_out", {{"target", text(stored_file)}}, context);
  EXPECT_TRUE(started.ok) << started.value.dump();
  // A successful start answers with JSON null.
  EXPECT_EQ(started.value, nullptr);
  EXPECT_TRUE(run_command("start_drag_out", {{"target", "https://example.org/a?b=c"}}, context).ok);
  // A system file outside the dock is refused without calling the window; the final count of two
  // recorded items confirms this.
  EXPECT_FALSE(run_command("start_drag_out", {{"target", "/etc/passwd"}}, context).ok);
  EXPECT_EQ(asked, (std::vector<std::pair<DragOutItem::Kind, std::string>>{
                       {DragOutItem::Kind::Path, text(stored_file)},
                       {DragOutItem::Kind::Address, "https://example.org/a?b=c"}}));
  EXPECT_TRUE(fs::exists(stored_file));  // asking for a drag touches no file

  // A non-string target fails argument checking, and the message names the field.
  const CommandAnswer mistyped = run_command("start_drag_out", {{"target", 7}}, context);
  EXPECT_FALSE(mistyped.ok);
  EXPECT_NE(mistyped.value.get<std::string>().find("invalid args `target`"), std::string::npos);

  // A window failure comes back with the drag-out prefix. A default context has no window callback
  // and gets the "no window is available" message instead.
  context.window.start_drag_out = [](const DragOutItem&) -> Status {
    return fail("the primary button is not pressed");
  };
  EXPECT_EQ(run_command("start_drag_out", {{"target", text(stored_file)}}, context).value,
            "Could not start drag out: the primary button is not pressed");
  EXPECT_EQ(run_command("start_drag_out", {{"target", text(stored_file)}}, {}).value,
            "Could not start drag out: no window is available");
  // Neither failing call was recorded: the replacement callback does not record, and the default
  // context has no callback.
  EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
}  // namespace tuckbox
