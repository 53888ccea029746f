// What both shells share besides the request routing: the order of the request queue, the tray
// menu's entries and actions, one host event per native drop notification, and the desktop
// watch's wiring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shared/desktop_watch.h"
#include "host/shared/native_drops.h"
#include "host/shared/request_queue.h"
#include "host/shared/tray_menu.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

using nlohmann::json;

TEST(RequestQueue, ARequestArrivingDuringAnAnswerWaitsForItsTurn) {
  RequestQueue queue;
  std::vector<std::string> order;
  queue.push([&] {
    order.push_back("first begins");
    // A dialog's nested loop delivers another request and pumps the queue again.
    queue.push([&] { order.push_back("second"); });
    queue.answer_waiting();
    order.push_back("first ends");
  });
  queue.push([&] { order.push_back("third"); });
  queue.answer_waiting();
  EXPECT_EQ(order, (std::vector<std::string>{"first begins", "first ends", "third", "second"}));
  queue.answer_waiting();  // nothing left
  EXPECT_EQ(order.size(), 4u);
}

TEST(TrayMenu, EntriesAndWhatEachDoes) {
  std::vector<std::string> labels;
  for (const auto& entry : tray_menu_entries()) labels.emplace_back(entry.label);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Open Tuckbox", "Hide Tuckbox", "Tidy desktop", "Exit"}));

  std::vector<std::string> done;
  TrayShell shell;
  shell.show_window = [&] { done.push_back("show"); };
  shell.hide_window = [&] { done.push_back("hide"); };
  shell.emit_event = [&](const char* event, const json& payload) {
    done.push_back(std::string("emit ") + event + " " + payload.dump());
  };
  shell.quit = [&] { done.push_back("quit"); };
  const TrayActions actions = tray_actions(shell);
  for (const auto& [id, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"open", {"show"}},
           {"hide", {"hide"}},
           // The page asks before it moves anything, so the window comes forward first.
           {"tidy", {"show", "emit tuckbox-tidy-desktop null"}},
           {"quit", {"quit"}},
           {"restart-engine", {}},  // no engine to restart in this shell
           {"nothing", {}}}) {
    done.clear();
    run_tray_entry(actions, id);
    EXPECT_EQ(done, expected) << id;
  }
}

TEST(NativeDrops, EachNotificationGivesExactlyOneHostEvent) {
  const struct {
    NativeDrop drop;
    std::vector<std::string> events;
  } cases[] = {
      {{DropKind::Enter, {"/a"}, DropPoint{1, 2}}, {R"(tuckbox-files-dragging true)"}},
      {{DropKind::Over, {}, DropPoint{3, 4}}, {R"(tuckbox-files-dragging true)"}},
      {{DropKind::Leave, {}, std::nullopt}, {R"(tuckbox-files-dragging false)"}},
      {{DropKind::Drop, {"/a", "/a", "C:\\b"}, DropPoint{-2, 40}},
       {R"(tuckbox-files-dropped {"paths":["/a","/a","C:\\b"],"position":{"x":-2,"y":40}})"}},
      // Without a known position the payload holds the paths alone; no paths stay an empty list.
      {{DropKind::Drop, {}, std::nullopt}, {R"(tuckbox-files-dropped {"paths":[]})"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> events;
    forward_native_drop(c.drop, [&](const char* event, const json& payload) {
      events.push_back(std::string(event) + " " + payload.dump());
    });
    EXPECT_EQ(events, c.events);
  }
}

TEST(DesktopWatch, WatchesTheDesktopWithItsFiguresOnceAndStops) {
  std::vector<std::filesystem::path> started;
  int changes = 0;
  std::function<void()> report;
  auto released = std::make_shared<int>(0);
  DesktopWatch watch(
      [&](const std::filesystem::path& folder, ChangeBurst burst,
          std::function<void()> changed) -> Result<std::shared_ptr<void>> {
        started.push_back(folder);
        EXPECT_EQ(burst.changed(0), kDesktopQuietMs);  // half a second of quiet
        report = std::move(changed);
        return std::shared_ptr<void>(new int(0), [released](void* p) {
          ++*released;
          delete static_cast<int*>(p);
        });
      },
      [&] { ++changes; });
  const auto facility = watch.facility();
  ASSERT_TRUE(facility.set_watching(true).ok());
  ASSERT_TRUE(facility.set_watching(true).ok());  // already on: not a second watch
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], testing::desktop_folder());
  report();
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(facility.set_watching(false).ok());
  EXPECT_EQ(*released, 1);
  EXPECT_FALSE(watch.watching());
}

TEST(DesktopWatch, AFailedStartIsTheFacilitysRefusal) {
  DesktopWatch watch(
      [](const std::filesystem::path&, ChangeBurst,
         std::function<void()>) -> Result<std::shared_ptr<void>> { return fail("no inotify"); },
      [] {});
  const Status refused = watch.set_watching(true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "no inotify");
  EXPECT_FALSE(watch.watching());
}

}  // namespace
}  // namespace tuckbox
