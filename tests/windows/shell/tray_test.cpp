// The tray icon under Wine: the icon's pointer events open the real menu, whose entries run the
// caller's actions; presses and repeated events do nothing; TaskbarCreated adds the icon again.

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/win32/tray_win32.h"
#include "tests/windows/support/shell_test_support.h"

namespace tuckbox::win32 {
namespace {

using namespace shell_test;

// Watches (on its own thread) for the popup menu and sends it keys. The menu is modal, so once
// the icon event has been handled any menu has come and gone: finish() then stops watching.
class MenuDriver {
 public:
  explicit MenuDriver(std::vector<WPARAM> keys) : keys_(std::move(keys)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const HWND menu = FindWindowW(L"#32768", nullptr);
        if (menu && IsWindowVisible(menu)) {
          seen_ = true;
          for (const WPARAM key : keys_) PostMessageW(menu, WM_KEYDOWN, key, 0);
          return;
        }
        Sleep(10);
      }
    });
  }
  ~MenuDriver() { finish(); }
  MenuDriver(const MenuDriver&) = delete;
  MenuDriver& operator=(const MenuDriver&) = delete;
  // Whether a menu opened.
  bool finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  std::vector<WPARAM> keys_;
  std::thread thread_;
  std::atomic<bool> seen_{false};
  std::atomic<bool> stop_{false};
};

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!has_display()) GTEST_SKIP() << "needs an X display for Wine";
    TrayOptions options;
    options.actions.show_window = [this] { calls.push_back("show"); };
    options.actions.hide_window = [this] { calls.push_back("hide"); };
    options.actions.tidy_desktop = [this] { calls.push_back("tidy"); };
    options.actions.quit = [this] { calls.push_back("quit"); };
    auto created = create_tray(options);
    ASSERT_TRUE(created.ok()) << created.error();
    tray = std::move(created.value());
  }

  // What the shell sends for a pointer event of the icon (version 4: the point in wParam).
  void icon_event(UINT event) {
    SendMessageW(tray_window(*tray), kTrayCallbackMessage, MAKEWPARAM(300, 300),
                 MAKELPARAM(event, kTrayIconId));
  }

  bool icon_present() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = tray_window(*tray);
    data.uID = kTrayIconId;
    data.uFlags = NIF_TIP;
    wcscpy_s(data.szTip, L"Tuckbox");
    return Shell_NotifyIconW(NIM_MODIFY, &data);
  }

  TrayHandle tray;
  std::vector<std::string> calls;
};

TEST_F(TrayTest, MenuEntriesRunTheirActions) {
  struct Case {
    std::vector<WPARAM> keys;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_RETURN}, {"show"}},           // Open Tuckbox
      {{VK_DOWN, VK_DOWN, VK_RETURN}, {"hide"}},  // Hide Tuckbox
      {{VK_UP, VK_UP, VK_RETURN}, {"tidy"}},      // Tidy desktop
      {{VK_UP, VK_RETURN}, {"quit"}},             // Exit, the last entry
      {{VK_ESCAPE}, {}},                          // closed without a choice
  };
  for (const auto& c : cases) {
    calls.clear();
    MenuDriver driver(c.keys);
    icon_event(WM_RBUTTONUP);
    EXPECT_TRUE(driver.finish());
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(TrayTest, LeftReleaseShowsTheWindowAndOpensTheMenu) {
  MenuDriver driver({VK_DOWN, VK_DOWN, VK_RETURN});
  icon_event(WM_LBUTTONUP);
  EXPECT_TRUE(driver.finish());
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(TrayTest, PressesAndRepeatedEventsDoNothing) {
  for (const UINT event : {UINT{WM_LBUTTONDOWN}, UINT{WM_RBUTTONDOWN}, UINT{NIN_SELECT},
                           UINT{WM_CONTEXTMENU}, UINT{WM_LBUTTONDBLCLK}, UINT{WM_MOUSEMOVE}}) {
    MenuDriver driver({VK_ESCAPE});
    icon_event(event);
    EXPECT_FALSE(driver.finish()) << "a menu opened for event " << event;
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(TrayTest, TaskbarCreatedAddsTheIconAgain) {
  ASSERT_TRUE(icon_present());
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = tray_window(*tray);
  data.uID = kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));  // as a restarting taskbar forgets it
  ASSERT_FALSE(icon_present());
  SendMessageW(tray_window(*tray), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(icon_present());
}

}  // namespace
}  // namespace tuckbox::win32
