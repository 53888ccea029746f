// The dock comes back where it was left: the test build is moved, resized, maximised and hidden,
// its place file beside the config is read, and the next start (a hidden one, as from the login
// entry) comes back there; a place on a monitor that is gone, or too large, or too small comes
// back inside the work area at no less than the minimum size.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "host/shared/window_place.h"
#include "host/win32/single_instance_win32.h"
#include "host/win32/window_placement.h"
#include "services/config_store.h"
#include "tests/windows/app/program_run.h"
#include "tests/windows/support/windows_test_support.h"

namespace tuckbox {

void PrintTo(const WindowPlace& place, std::ostream* out) {
  *out << "{" << place.rect.x << ", " << place.rect.y << ", " << place.rect.width << "x"
       << place.rect.height << ", \"" << place.monitor << "\"" << (place.maximised ? ", max" : "")
       << "}";
}
void PrintTo(const PlaceRect& rect, std::ostream* out) {
  *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << "x" << rect.height << "}";
}

namespace {

using namespace app_test;

// The main window of a process, shown or not.
HWND any_main_window_of(DWORD process) {
  struct Search {
    DWORD process;
    HWND found = nullptr;
  } search{process};
  wait_for([&] {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          wchar_t class_name[64]{};
          GetClassNameW(window, class_name, 64);
          if (owner == s.process && std::wstring(class_name) == L"TuckboxMainWindow") {
            s.found = window;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

PlaceRect outline_of(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

MONITORINFOEXW primary_monitor() {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info;
}

std::string device_name(const MONITORINFOEXW& info) {
  std::string name;
  for (const wchar_t* c = info.szDevice; *c; ++c) name += static_cast<char>(*c);  // ASCII
  return name;
}

// Runs the test build until `with_window` is done with its main window, then ends it as the
// tray's Exit does.
Finished run_dock(const TempFolder& temp, const std::wstring& channel,
                  const std::function<void(HWND)>& with_window,
                  const std::wstring& arguments = {}) {
  return run_program(
      windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
      {{L"TUCKBOX_TEST_STAY", L"1"}, {L"TUCKBOX_TEST_INSTANCE", channel}}, temp, {},
      [&](const PROCESS_INFORMATION& process) {
        const HWND window = any_main_window_of(process.dwProcessId);
        if (window) {
          with_window(window);
        } else {
          ADD_FAILURE() << "no main window";
        }
        PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0);
      },
      arguments);
}

TEST(WindowPlace, IsKeptBesideTheConfigAndTheNextStartComesBackThere) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  PlaceFile file;
  TempFolder temp;
  const std::wstring channel = L"tuckbox-test-place-" + std::to_wstring(GetCurrentProcessId());
  const std::string primary = device_name(primary_monitor());

  // Moved and resized: written once it has kept still; maximised, then hidden to the tray:
  // written at once, its own outline kept.
  PlaceRect left_at;
  std::optional<WindowPlace> settled;
  std::optional<WindowPlace> on_hide;
  Finished first = run_dock(temp, channel, [&](HWND window) {
    SetWindowPos(window, nullptr, 120, 90, 860, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    wait_for([&] { return (left_at = outline_of(window)).x == 120; });
    wait_for([&] { return (settled = file.read()).has_value(); });
    ShowWindow(window, SW_MAXIMIZE);
    wait_for([&] { return IsZoomed(window) != FALSE; });
    ShowWindow(window, SW_HIDE);
    on_hide = file.read();
  });
  EXPECT_EQ(first.exit_code, 0u) << first.error_output;
  EXPECT_EQ(left_at, (PlaceRect{120, 90, 860, 500}));
  EXPECT_EQ(settled, (WindowPlace{left_at, primary, false}));
  EXPECT_EQ(on_hide, (WindowPlace{left_at, primary, true}));
  EXPECT_EQ(file.read(), (WindowPlace{left_at, primary, true})) << "after the quit";

  // Started hidden, as at login: the first show is maximised, restoring gives the outline.
  bool hidden = false;
  bool maximised = false;
  PlaceRect restored;
  Finished second = run_dock(
      temp, channel,
      [&](HWND window) {
        hidden = !IsWindowVisible(window);
        win32::send_instance_request(channel, win32::InstanceRequest::Show, 1000);
        wait_for([&] { return IsWindowVisible(window) != FALSE; });
        maximised = IsZoomed(window) != FALSE;
        ShowWindow(window, SW_RESTORE);
        wait_for([&] { return !IsZoomed(window); });
        restored = outline_of(window);
      },
      L"--hidden");
  EXPECT_EQ(second.exit_code, 0u) << second.error_output;
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(maximised);
  EXPECT_EQ(restored, left_at);
  EXPECT_EQ(file.read(), (WindowPlace{left_at, primary, false}))
      << "the restored window's place after the quit";
}

TEST(WindowPlace, APlaceThatFitsNoMoreComesBackInsideTheWorkAreaAtTheMinimumSizeOrMore) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  PlaceFile file;
  TempFolder temp;
  const std::wstring channel = L"tuckbox-test-place-" + std::to_wstring(GetCurrentProcessId());
  const MONITORINFOEXW monitor = primary_monitor();
  const RECT& w = monitor.rcWork;
  const PlaceRect work{w.left, w.top, w.right - w.left, w.bottom - w.top};
  // The window's minimum size at the screen's DPI.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  const win32::Size minimum =
      win32::scale_to_dpi(win32::kMainWindowMinimumSize, static_cast<unsigned>(dpi));
  const struct {
    const char* what;
    WindowPlace saved;
    PlaceRect expected;
  } cases[] = {
      {"on a monitor that is gone, right of and below this one",
       {{work.x + work.width + 2000, work.y + work.height + 1500, 900, 500}, "\\\\.\\DISPLAY9"},
       {work.x + work.width - 900, work.y + work.height - 500, 900, 500}},
      {"larger than the work area",
       {{work.x - 50, work.y - 40, work.width + 400, work.height + 300}, device_name(monitor)},
       work},
      {"smaller than the window allows",
       {{work.x + 100, work.y + 80, 200, 100}, device_name(monitor)},
       {work.x + 100, work.y + 80, minimum.width, minimum.height}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file.write(c.saved);
    PlaceRect came_back;
    const Finished run = run_dock(temp, channel, [&](HWND window) {
      wait_for([&] { return IsWindowVisible(window) != FALSE; });
      came_back = outline_of(window);
    });
    EXPECT_EQ(run.exit_code, 0u) << run.error_output;
    EXPECT_EQ(came_back, c.expected);
  }
}

}  // namespace
}  // namespace tuckbox
