/*
 * Tests the thin command wrappers over two facilities, each a struct of std::function callbacks
 * that the tests fill with recording lambdas. Dialog commands build a DialogRequest with a fixed
 * kind and title and return the facility's answer. Window commands forward to the window callbacks
 * and prefix any error the facility returns. A default-built facility has no callbacks, and every
 * command must answer it without calling anything.
 */
#include <gtest/gtest.h>

#include <vector>

#include "services/dialog_commands.h"
#include "services/window_commands.h"

namespace tuckbox {
namespace {

TEST(DialogCommands, AskForTheirKindAndTitleAndPassTheAnswerOn) {
  std::vector<DialogRequest> asked;
  // Records every request and gives each the same path, so the four commands differ only in the
  // kind and title they ask for. The non-ASCII name checks that the answer comes back unchanged.
  DialogFacility dialogs{[&](const DialogRequest& request) -> std::optional<std::string> {
    asked.push_back(request);
    return "/home/u/Pictures/ünï code.png";
  }};
  EXPECT_EQ(pick_file(dialogs), "/home/u/Pictures/ünï code.png");
  EXPECT_EQ(pick_folder(dialogs), "/home/u/Pictures/ünï code.png");
  EXPECT_EQ(pick_storage_dir(dialogs), "/home/u/Pictures/ünï code.png");
  EXPECT_EQ(pick_folder_for_export(dialogs), "/home/u/Pictures/ünï code.png");

  // Listed in call order; the storage and export pickers both ask for a folder and differ only in
  // title.
  const std::pair<DialogKind, const char*> expected[] = {
      {DialogKind::OpenFile, "Add file to Tuckbox"},
      {DialogKind::PickFolder, "Add folder to Tuckbox"},
      {DialogKind::PickFolder, "Choose Tuckbox storage folder"},
      {DialogKind::PickFolder, "Choose where to place the Tuckbox item"},
  };
  ASSERT_EQ(asked.size(), 4u);
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].kind, expected[i].first) << i;
    EXPECT_EQ(asked[i].title, expected[i].second) << i;
  }
}

TEST(DialogCommands, CancelAndAbsentDialogsGiveNothing) {
  const DialogFacility cancelled{[](const DialogRequest&) { return std::optional<std::string>(); }};
  const DialogFacility absent{};
  // A callback that returns nullopt, as on cancel, and a facility with no callback at all must
  // both give nullopt, not an error.
  for (const DialogFacility* dialogs : {&cancelled, &absent}) {
    EXPECT_EQ(pick_file(*dialogs), std::nullopt);
    EXPECT_EQ(pick_folder(*dialogs), std::nullopt);
    EXPECT_EQ(pick_storage_dir(*dialogs), std::nullopt);
    EXPECT_EQ(pick_folder_for_export(*dialogs), std::nullopt);
  }
}

TEST(WindowCommands, PassRequestsOnAndPrefixTheFacilitysErrors) {
  std::vector<bool> on_top_requests;
  // The first callback sets always-on-top to the requested flag and the second starts a drag; each
  // returns nullopt on success or an error text.
  WindowFacility working{
      [&](bool enabled) -> std::optional<std::string> {
        on_top_requests.push_back(enabled);
        return std::nullopt;
      },
      []() -> std::optional<std::string> { return std::nullopt; },
  };
  EXPECT_TRUE(set_always_on_top(working, true));
  EXPECT_TRUE(set_always_on_top(working, false));
  EXPECT_EQ(on_top_requests, (std::vector<bool>{true, false}));
  EXPECT_TRUE(start_window_drag(working));

  WindowFacility failing{
      [](bool) -> std::optional<std::string> { return "the window manager said no"; },
      []() -> std::optional<std::string> { return "no pointer button is held"; },
  };
  // A facility error is passed on as "Could not ...: " followed by its text unchanged.
  EXPECT_EQ(set_always_on_top(failing, true).error(),
            "Could not change always-on-top: the window manager said no");
  EXPECT_EQ(start_window_drag(failing).error(),
            "Could not start window drag: no pointer button is held");

  const WindowFacility absent{};
  EXPECT_EQ(set_always_on_top(absent, true).error(),
            "Could not change always-on-top: no window is available");
  EXPECT_EQ(start_window_drag(absent).error(), "Could not start window drag: no window is available");
}

TEST(WindowCommands, HidingNeverFails) {
  int hidden = 0;
  // hide_window returns nothing, so the counter is the only proof each call ran the handle's
  // callback exactly once; an empty AppHandle is simply ignored.
  hide_window(AppHandle{[&] { ++hidden; }});
  hide_window(AppHandle{[&] { ++hidden; }});
  EXPECT_EQ(hidden, 2);
  hide_window(AppHandle{});  // no window: nothing happens
}

}  // namespace
}  // namespace tuckbox
