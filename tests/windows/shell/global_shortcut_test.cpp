// The global shortcut under Wine: RegisterHotKey holds the keys for the main window, a key press
// from the X server toggles it through WM_HOTKEY, keys another program holds are refused in
// plain words with the old shortcut kept, and "" removes it.

#include <windows.h>

#include <gtest/gtest.h>

#include "host/win32/facilities_win32.h"
#include "host/win32/global_shortcut_win32.h"
#include "host/win32/main_window_win32.h"
#include "tests/windows/shell/main_window_fixture.h"
#include "tests/windows/support/shell_test_support.h"
#include "services/global_shortcut.h"

namespace tuckbox::win32 {
namespace {

using namespace shell_test;
using namespace std::chrono_literals;

// Whether the system still lets these keys be taken (by a thread hot key of the test itself).
bool keys_are_free(UINT modifiers, UINT key) {
  if (!RegisterHotKey(nullptr, 0xB000, modifiers, key)) return false;
  UnregisterHotKey(nullptr, 0xB000);
  return true;
}

// Through the command's own path: the text is read once, the window only registers it.
Status set_shortcut(const MainWindow& window, std::string_view text) {
  return tuckbox::set_global_shortcut(main_window_facility(window), text);
}

class GlobalShortcutTest : public WithMainWindow {
 protected:
  void SetUp() override {
    WithMainWindow::SetUp();
    if (!window_ready()) return;
    window->hooks.hot_key = [this] { toggle_main_window(*window); };
    pump_messages();
  }
  void TearDown() override {
    if (window) (void)set_shortcut(*window, "");
  }
  bool in_front() const {
    return IsWindowVisible(window->hwnd) && GetForegroundWindow() == window->hwnd;
  }
};

TEST_F(GlobalShortcutTest, KeysPressedOnTheDisplayHideTheWindowInFrontAndShowItAgain) {
  ASSERT_TRUE(set_shortcut(*window, "Ctrl+Alt+T").ok());
  EXPECT_FALSE(keys_are_free(MOD_CONTROL | MOD_ALT, 'T')) << "registered with the system";
  ASSERT_TRUE(pump_until([&] { return in_front(); }));

  ASSERT_EQ(xdotool("key ctrl+alt+t").exit_code, 0);
  EXPECT_TRUE(pump_until([&] { return !IsWindowVisible(window->hwnd); }, 5s));

  // Hidden, no window of Wine has the X focus, so Wine sees no key: the message is what the
  // system would send.
  PostMessageW(window->hwnd, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'T'));
  EXPECT_TRUE(pump_until([&] { return in_front(); }, 5s));

  // Minimised counts as not in front: restored, not hidden.
  ShowWindow(window->hwnd, SW_MINIMIZE);
  pump_for(300ms);
  PostMessageW(window->hwnd, WM_HOTKEY, 1, 0);
  EXPECT_TRUE(pump_until([&] { return in_front() && !IsIconic(window->hwnd); }, 5s));
}

TEST_F(GlobalShortcutTest, KeysAnotherProgramHoldsAreRefusedAndTheOldShortcutStays) {
  ASSERT_TRUE(RegisterHotKey(nullptr, 0xB001, MOD_CONTROL | MOD_ALT, 'Y'));
  ASSERT_TRUE(set_shortcut(*window, "Alt+F8").ok());
  const Status refused = set_shortcut(*window, "ctrl+alt+y");
  UnregisterHotKey(nullptr, 0xB001);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Ctrl+Alt+Y is taken by another program");
  EXPECT_FALSE(keys_are_free(MOD_ALT, VK_F8)) << "the old shortcut is still held";

  EXPECT_EQ(set_shortcut(*window, "Y").error(), "\"Y\" needs Ctrl, Alt or Super");
  EXPECT_FALSE(keys_are_free(MOD_ALT, VK_F8));

  // Replaced, then removed: each frees the keys before.
  ASSERT_TRUE(set_shortcut(*window, "Super+F9").ok());
  EXPECT_TRUE(keys_are_free(MOD_ALT, VK_F8));
  EXPECT_FALSE(keys_are_free(MOD_WIN, VK_F9));
  ASSERT_TRUE(set_shortcut(*window, "").ok());
  EXPECT_TRUE(keys_are_free(MOD_WIN, VK_F9));
}

}  // namespace
}  // namespace tuckbox::win32
