// Native file drops under Wine: a real X11 drag, pressed on a small GTK window that offers two
// files and moved by xdotool onto the main window (over a child window that appeared after the
// registration, as the web view's do), reaches our drop target as enter, over..., then leave or
// drop, with the paths and the pointer position in the window's client area.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/win32/drop_target_win32.h"
#include "host/win32/main_window_win32.h"
#include "services/platform/wide_text_win32.h"
#include "tests/windows/shell/shell_test_support.h"

namespace tuckbox::win32 {
namespace {

using namespace shell_test;

// The Linux path of a file, for the Linux drag source; Wine exports the conversion.
std::string unix_path(const fs::path& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  const auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return {};
  char* converted = convert(path.c_str());
  if (!converted) return {};
  std::string text = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return text;
}

std::wstring quoted(const std::string& text) { return L"\"" + platform::wide_from_utf8(text) + L"\""; }

// Presses on the drag source at the top left corner, moves in steps through the points and
// releases at the last one.
std::wstring drag_through(const std::vector<POINT>& points) {
  std::wstring command = L"/usr/bin/xdotool mousemove 60 50 sleep 0.3 mousedown 1";
  POINT from{60, 50};
  for (const POINT& to : points) {
    for (int step = 1; step <= 8; ++step) {
      command += L" mousemove " + std::to_wstring(from.x + (to.x - from.x) * step / 8) + L" " +
                 std::to_wstring(from.y + (to.y - from.y) * step / 8) + L" sleep 0.05";
    }
    from = to;
  }
  return command + L" sleep 0.3 mouseup 1 sleep 0.5";
}

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!has_display()) GTEST_SKIP() << "needs an X display for Wine";
    const char* source = std::getenv("TUCKBOX_DRAG_SOURCE");
    if (!source || !*source) GTEST_SKIP() << "TUCKBOX_DRAG_SOURCE (the Linux drag source program) is not set";
    drag_source = source;
    auto created = create_main_window(MainWindowOptions{});
    ASSERT_TRUE(created.ok()) << created.error();
    window = std::move(created.value());
  }
  void TearDown() override {
    if (source_process) {
      TerminateProcess(source_process, 0);
      CloseHandle(source_process);
    }
    for (const auto& file : files) DeleteFileW(file.c_str());
    targets.reset();
  }

  std::string drag_source;
  std::unique_ptr<MainWindow> window;
  DropTargetsHandle targets;
  std::vector<DropEvent> events;
  std::vector<fs::path> files;
  HANDLE source_process = nullptr;
};

std::vector<DropKind> kinds(const std::vector<DropEvent>& events) {
  std::vector<DropKind> result;
  for (const auto& event : events) {
    if (result.empty() || result.back() != event.kind || event.kind != DropKind::Over) result.push_back(event.kind);
  }
  return result;  // runs of "over" counted once
}

TEST_F(DropTest, DragsCarryThePathsAndTheClientPositionAndEachDropArrivesOnce) {
  auto registered = register_drop_targets(window->hwnd, [this](const DropEvent& event) { events.push_back(event); });
  ASSERT_TRUE(registered.ok()) << registered.error();
  targets = std::move(registered.value());
  // The right half is a child window made afterwards, as the web view's windows are.
  RECT client{};
  GetClientRect(window->hwnd, &client);
  const HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, client.right / 2, 0, client.right / 2,
                                     client.bottom, window->hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  const Status covered = cover_descendant_windows(*targets);
  ASSERT_TRUE(covered.ok()) << covered.error();

  const fs::path folder = temporary_file(L"drp");
  DeleteFileW(folder.c_str());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  files = {folder / L"report.txt", folder / L"fot\u00f3 \U0001F4F7.txt"};  // outside the BMP too
  std::wstring source_command = quoted(drag_source);
  std::vector<std::string> expected_paths;
  for (const auto& file : files) {
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    source_command += L" " + quoted(unix_path(file));
    expected_paths.push_back(platform::utf8_from_wide(file.wstring()));
  }
  files.push_back(folder);  // removed last
  const fs::path source_output = temporary_file(L"src");
  source_process = start_program(source_command, source_output);
  ASSERT_NE(source_process, nullptr);
  ASSERT_TRUE(pump_until([&] { return read_file(source_output).find("ready") != std::string::npos; }))
      << read_file(source_output);
  DeleteFileW(source_output.c_str());

  RECT placed{};
  GetWindowRect(window->hwnd, &placed);
  const POINT over_child{placed.left + client.right * 3 / 4, placed.top + client.bottom / 2};
  const DropPoint expected_position{client.right * 3 / 4, client.bottom / 2};

  // In and out again: enter with the paths, moves, leave; nothing dropped.
  ASSERT_EQ(finish_program(start_program(drag_through({over_child, POINT{60, 50}}), temporary_file(L"xdo"))), 0);
  pump_for(std::chrono::milliseconds(300));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(kinds(events), (std::vector{DropKind::Enter, DropKind::Over, DropKind::Leave}));
  EXPECT_EQ(events.front().paths, expected_paths);
  EXPECT_FALSE(events.back().position.has_value());

  // In and dropped: enter, moves, one drop at the pointer.
  events.clear();
  ASSERT_EQ(finish_program(start_program(drag_through({over_child}), temporary_file(L"xdo"))), 0);
  pump_for(std::chrono::milliseconds(500));  // a second report of the same drop would come by now
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(kinds(events), (std::vector{DropKind::Enter, DropKind::Over, DropKind::Drop}));
  EXPECT_EQ(events.front().paths, expected_paths);
  EXPECT_EQ(events.back().paths, expected_paths);
  EXPECT_EQ(events.back().position, expected_position);
}

}  // namespace
}  // namespace tuckbox::win32
