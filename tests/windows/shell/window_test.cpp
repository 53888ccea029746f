// The main window under Wine: size and placement at two DPIs, the minimum size, the frameless
// client area and its resize edges, close hiding it with its content kept, always on top and the
// move drag.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cstdio>
#include <optional>
#include <thread>

#include "host/win32/main_window_win32.h"
#include "host/win32/window_edges.h"
#include "host/win32/window_placement.h"
#include "tests/windows/shell/main_window_fixture.h"
#include "tests/windows/support/shell_test_support.h"

namespace tuckbox::win32 {

void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}

namespace {

using namespace shell_test;
using namespace std::chrono_literals;

class MainWindowTest : public WithMainWindow {
 protected:
  void SetUp() override {
    WithMainWindow::SetUp();
    if (!window_ready()) return;
    pump_messages();
  }
  RECT window_rect() const {
    RECT rect{};
    GetWindowRect(window->hwnd, &rect);
    return rect;
  }
};

// The system DPI is fixed when a Wine process starts: each DPI gets a fresh probe process.
class SystemDpi {
 public:
  explicit SystemDpi(DWORD dpi) {
    DWORD size = sizeof saved_;
    had_value_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                              &saved_, &size) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~SystemDpi() {
    if (had_value_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &saved_, sizeof saved_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
  }
  SystemDpi(const SystemDpi&) = delete;
  SystemDpi& operator=(const SystemDpi&) = delete;

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  DWORD saved_ = 0;
  bool had_value_ = false;
};

TEST(MainWindowDpi, IsSizedCentredAndLimitedAtTheMonitorsDpi) {
  if (!has_display()) GTEST_SKIP() << "needs an X display for Wine";
  struct Case {
    unsigned dpi;
    Size size;
    Size minimum;
  };
  for (const Case c : {Case{96, {990, 598}, {700, 410}}, Case{144, {1485, 897}, {1050, 615}}}) {
    ProgramRun run;
    {
      const SystemDpi dpi(c.dpi);
      run = run_program(L"\"" + (executable_folder() / L"tuckbox-window-probe.exe").wstring() +
                        L"\"");
    }
    ASSERT_EQ(run.exit_code, 0) << run.output;
    unsigned dpi = 0;
    Rect window;
    Size client;
    Rect work;
    Size minimum;
    ASSERT_EQ(std::sscanf(run.output.c_str(),
                          "dpi=%u window=%d,%d,%d,%d client=%dx%d work=%d,%d,%d,%d minimum=%dx%d",
                          &dpi, &window.left, &window.top, &window.right, &window.bottom,
                          &client.width, &client.height, &work.left, &work.top, &work.right,
                          &work.bottom, &minimum.width, &minimum.height),
              13)
        << run.output;
    EXPECT_EQ(dpi, c.dpi);
    // A screen too small for the size at this DPI gets the whole work area.
    const Size expected{std::min(c.size.width, work.width()),
                        std::min(c.size.height, work.height())};
    EXPECT_EQ((Size{window.width(), window.height()}), expected) << run.output;
    EXPECT_EQ(client, expected) << "the client area is the whole window: no system frame";
    EXPECT_EQ(window, place_main_window(work, c.dpi)) << run.output;
    EXPECT_EQ(minimum, c.minimum) << run.output;
  }
}

TEST_F(MainWindowTest, StartsFocusedWithATaskbarButtonNotOnTopAndMaximises) {
  EXPECT_TRUE(IsWindowVisible(window->hwnd));
  EXPECT_EQ(GetForegroundWindow(), window->hwnd);
  const LONG_PTR extended = GetWindowLongPtrW(window->hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(extended & WS_EX_APPWINDOW);
  EXPECT_FALSE(extended & WS_EX_TOPMOST);

  ShowWindow(window->hwnd, SW_MAXIMIZE);
  pump_messages();
  EXPECT_TRUE(IsZoomed(window->hwnd));
  // The client area stays on the monitor although a maximised frame reaches past its edges.
  RECT client{};
  GetClientRect(window->hwnd, &client);
  MapWindowPoints(window->hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window->hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  EXPECT_GE(client.left, monitor.rcWork.left);
  EXPECT_GE(client.top, monitor.rcWork.top);
  EXPECT_LE(client.right, monitor.rcWork.right);
  EXPECT_LE(client.bottom, monitor.rcWork.bottom);
  EXPECT_GT(client.right - client.left, 990);
}

TEST_F(MainWindowTest, CloseHidesAndShowingAgainKeepsTheContent) {
  // A child window with text stands in for the web view and its document.
  const HWND content = CreateWindowExW(0, L"EDIT", L"typed before closing", WS_CHILD | WS_VISIBLE,
                                       0, 0, 200, 30, window->hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(content, nullptr);
  SendMessageW(window->hwnd, WM_CLOSE, 0, 0);
  pump_messages();
  EXPECT_TRUE(IsWindow(window->hwnd));
  EXPECT_FALSE(IsWindowVisible(window->hwnd));

  show_main_window(*window);
  pump_messages();
  EXPECT_TRUE(IsWindowVisible(window->hwnd));
  EXPECT_EQ(GetParent(content), window->hwnd);
  wchar_t text[64]{};
  GetWindowTextW(content, text, 64);
  EXPECT_STREQ(text, L"typed before closing");

  // Hidden twice is still hidden; a minimised window comes back restored and focused.
  hide_main_window(*window);
  hide_main_window(*window);
  EXPECT_FALSE(IsWindowVisible(window->hwnd));
  show_main_window(*window);
  ShowWindow(window->hwnd, SW_MINIMIZE);
  pump_messages();
  ASSERT_TRUE(IsIconic(window->hwnd));
  show_main_window(*window);
  pump_messages();
  EXPECT_FALSE(IsIconic(window->hwnd));
  EXPECT_EQ(GetForegroundWindow(), window->hwnd);
}

TEST_F(MainWindowTest, TellsTheHooksAboutItsChangesAndQueuedWork) {
  std::optional<Size> resized;
  int moves = 0;
  int focuses = 0;
  int pumps = 0;
  window->hooks.resized = [&](int width, int height) { resized = Size{width, height}; };
  window->hooks.moved = [&] { ++moves; };
  window->hooks.focused = [&] { ++focuses; };
  window->hooks.queue_posted = [&] { ++pumps; };

  SetWindowPos(window->hwnd, nullptr, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(resized, (Size{800, 500}));
  SetWindowPos(window->hwnd, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_GE(moves, 1);
  SetFocus(nullptr);
  SetFocus(window->hwnd);
  EXPECT_GE(focuses, 1);

  // Posted from another thread, as the web view's handlers may; handled on this one.
  std::thread([&] { post_queue_pump(*window); }).join();
  EXPECT_TRUE(pump_until([&] { return pumps == 1; }));
}

TEST_F(MainWindowTest, AnswersResizeEdgesAroundTheDocumentAndNoneWhenMaximised) {
  // A child window over the document's area stands in for the web view, which takes the mouse
  // wherever it lies.
  const RECT area = document_bounds(*window);
  const HWND web_view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, area.left,
                                        area.top, area.right - area.left, area.bottom - area.top,
                                        window->hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(web_view, nullptr);
  const RECT r = window_rect();
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  struct Case {
    POINT point;
    LRESULT hit;
  };
  const Case cases[] = {
      {{r.left, y}, HTLEFT},
      {{r.right - 1, y}, HTRIGHT},
      {{x, r.top + 1}, HTTOP},
      {{x, r.bottom - 1}, HTBOTTOM},
      {{r.left, r.top}, HTTOPLEFT},
      {{r.right - 2, r.top}, HTTOPRIGHT},
      {{r.left + 1, r.bottom - 2}, HTBOTTOMLEFT},
      {{r.right - 1, r.bottom - 1}, HTBOTTOMRIGHT},
      {{x, y}, HTCLIENT},
      {{r.left + 40, r.top + 40}, HTCLIENT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageW(window->hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)), c.hit)
        << c.point.x << "," << c.point.y;
    // At an edge the mouse reaches the main window itself, not the web view.
    POINT client = c.point;
    ScreenToClient(window->hwnd, &client);
    EXPECT_EQ(ChildWindowFromPointEx(window->hwnd, client, CWP_SKIPINVISIBLE),
              c.hit == HTCLIENT ? web_view : window->hwnd)
        << c.point.x << "," << c.point.y;
  }

  ShowWindow(window->hwnd, SW_MAXIMIZE);
  pump_messages();
  ASSERT_TRUE(IsZoomed(window->hwnd));
  RECT client{};
  GetClientRect(window->hwnd, &client);
  const RECT maximised_area = document_bounds(*window);
  EXPECT_TRUE(EqualRect(&maximised_area, &client)) << "the web view covers the whole window";
  POINT corner{0, 0};
  ClientToScreen(window->hwnd, &corner);
  EXPECT_EQ(SendMessageW(window->hwnd, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCLIENT);
}

TEST_F(MainWindowTest, ResizingThroughTheEdgesFollowsThePointerDownToTheMinimumSize) {
  // The presses must reach the window itself, so it has to be on the X screen first.
  const ProgramRun mapped = xdotool("search --sync --onlyvisible --name '^Tuckbox$'");
  ASSERT_EQ(mapped.exit_code, 0) << mapped.output;
  const auto drag = [](POINT from, int dx, int dy) {
    const std::string start = std::to_string(from.x) + " " + std::to_string(from.y);
    const std::string step = std::to_string(dx / 2) + " " + std::to_string(dy / 2);
    return xdotool("mousemove " + start +
                   " sleep 0.3 mousedown 1 sleep 0.3 mousemove_relative -- " + step +
                   " sleep 0.2 mousemove_relative -- " + step + " sleep 0.3 mouseup 1");
  };

  const RECT before = window_rect();
  ASSERT_EQ(drag(POINT{before.right - 2, before.bottom - 2}, 60, 40).exit_code, 0);
  RECT grown{};
  pump_until([&] { return (grown = window_rect()).bottom - before.bottom == 40; }, 3s);
  EXPECT_EQ(grown.right - before.right, 60);
  EXPECT_EQ(grown.bottom - before.bottom, 40);
  EXPECT_EQ(grown.left, before.left);
  EXPECT_EQ(grown.top, before.top);

  // The left edge dragged past the right one stops at the minimum width.
  const Size minimum = scale_to_dpi(kMainWindowMinimumSize, window_dpi(window->hwnd));
  const int y = (grown.top + grown.bottom) / 2;
  ASSERT_EQ(drag(POINT{grown.left + 1, y}, grown.right - grown.left, 0).exit_code, 0);
  RECT shrunk{};
  pump_until(
      [&] {
        shrunk = window_rect();
        return shrunk.right - shrunk.left == minimum.width;
      },
      3s);
  EXPECT_EQ(shrunk.right - shrunk.left, minimum.width);
  EXPECT_EQ(shrunk.bottom - shrunk.top, grown.bottom - grown.top);
}

TEST_F(MainWindowTest, AlwaysOnTopTogglesTheTopmostStyle) {
  for (const bool enabled : {true, true, false, false, true}) {
    const Status status = set_always_on_top(*window, enabled);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ((GetWindowLongPtrW(window->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, enabled);
  }
}

TEST_F(MainWindowTest, MoveDragNeedsThePrimaryButtonHeldAndFollowsThePointer) {
  // The press must reach the window itself, so it has to be on the X screen first.
  const ProgramRun mapped = xdotool("search --sync --onlyvisible --name '^Tuckbox$'");
  ASSERT_EQ(mapped.exit_code, 0) << mapped.output;
  const RECT before = window_rect();
  const int x = (before.left + before.right) / 2;
  const int y = before.top + 20;
  const ProgramRun moved = xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
  ASSERT_EQ(moved.exit_code, 0) << moved.output;
  pump_for(200ms);

  const Status refused = start_window_drag(*window);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "the primary button is not pressed");

  const ProgramRun pressed = xdotool("mousedown 1");
  struct Release {
    ~Release() { (void)xdotool("mouseup 1"); }  // also when a check below fails
  } release;
  ASSERT_EQ(pressed.exit_code, 0) << pressed.output;
  ASSERT_TRUE(pump_until([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }));
  const Status started = start_window_drag(*window);
  ASSERT_TRUE(started.ok()) << started.error();
  // The move loop runs inside this thread's message handling, while xdotool moves and releases.
  const ProgramRun moved_on = xdotool("sleep 0.3 mousemove_relative -- 120 60 sleep 0.3 mouseup 1");
  EXPECT_EQ(moved_on.exit_code, 0) << moved_on.output;

  RECT after{};
  pump_until([&] { return (after = window_rect()).left != before.left; }, 2s);
  EXPECT_EQ(after.left - before.left, 120);
  EXPECT_EQ(after.top - before.top, 60);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

}  // namespace
}  // namespace tuckbox::win32
