// The page's alert, confirm and prompt as the program's own dialog under Wine: found by its
// title "Tuckbox", owned by and centred on the main window, the prompt's text selected, the
// keyboard's Enter and Escape (and typing) giving the answers the page gets; light or dark as
// the app theme setting says.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "host/win32/main_window_win32.h"
#include "host/win32/script_dialogs_win32.h"
#include "services/platform/wide_text_win32.h"
#include "tests/windows/shell/main_window_fixture.h"
#include "tests/windows/support/shell_test_support.h"

namespace tuckbox::win32 {
namespace {

using namespace shell_test;

// What the driver saw of the dialog before acting on it.
struct Seen {
  HWND owner = nullptr;
  RECT rect{};
  std::wstring message;
  std::optional<std::wstring> field;  // a prompt's text
  DWORD selection_start = 0;
  DWORD selection_end = 0;
  int buttons = 0;
  COLORREF background = 0;
};

HWND child_of_class(HWND parent, const wchar_t* kind) {
  struct Search {
    const wchar_t* kind;
    HWND found;
  } search{kind, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        wchar_t name[32]{};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, s.kind) != 0) return TRUE;
        s.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring text_of(HWND window) {
  wchar_t text[1024]{};
  GetWindowTextW(window, text, 1024);
  return text;
}

// On its own thread: waits for the dialog, notes what it shows, then runs the xdotool commands
// that press the keys on the X display (the dialog must have the keyboard focus for them to
// arrive).
class ScriptDialogDriver {
 public:
  explicit ScriptDialogDriver(std::string keys) {
    thread_ = std::thread([this, keys = std::move(keys)] {
      HWND dialog = nullptr;
      for (int tries = 0; tries < 500 && !dialog; ++tries) {
        dialog = FindWindowW(L"#32770", L"Tuckbox");
        if (dialog && !IsWindowVisible(dialog)) dialog = nullptr;
        if (!dialog) Sleep(20);
      }
      if (!dialog) return;
      Sleep(300);  // let it draw itself
      Seen seen;
      seen.owner = GetWindow(dialog, GW_OWNER);
      GetWindowRect(dialog, &seen.rect);
      seen.message = text_of(child_of_class(dialog, L"Static"));
      if (const HWND field = child_of_class(dialog, L"Edit")) {
        seen.field = text_of(field);
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&seen.selection_start),
                     reinterpret_cast<LPARAM>(&seen.selection_end));
      }
      for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32]{};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"Button") == 0) ++seen.buttons;
      }
      if (const HDC dc = GetDC(dialog)) {
        seen.background = GetPixel(dc, 3, 3);  // the margin
        ReleaseDC(dialog, dc);
      }
      seen_ = seen;
      (void)run_unix(keys);
      // A dialog that ignored the keys is closed, so the test fails instead of hanging.
      for (int waits = 0; waits < 250 && IsWindow(dialog); ++waits) Sleep(20);
      if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
  }
  ~ScriptDialogDriver() { finish(); }
  ScriptDialogDriver(const ScriptDialogDriver&) = delete;
  ScriptDialogDriver& operator=(const ScriptDialogDriver&) = delete;
  std::optional<Seen> finish() {
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  std::thread thread_;
  std::optional<Seen> seen_;
};

// The app theme setting for one test, put back afterwards.
class AppTheme {
 public:
  explicit AppTheme(bool light) {
    DWORD size = sizeof saved_;
    had_value_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &saved_,
                              &size) == ERROR_SUCCESS;
    const DWORD value = light ? 1 : 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &value, sizeof value);
  }
  ~AppTheme() {
    if (had_value_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &saved_, sizeof saved_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
    }
  }
  AppTheme(const AppTheme&) = delete;
  AppTheme& operator=(const AppTheme&) = delete;

 private:
  static constexpr const wchar_t* kKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  static constexpr const wchar_t* kValue = L"AppsUseLightTheme";
  DWORD saved_ = 0;
  bool had_value_ = false;
};

class ScriptDialogTest : public WithMainWindow {
 protected:
  void SetUp() override {
    WithMainWindow::SetUp();
    if (!window_ready()) return;
    // The keys go to the X window with the focus: the dialog, once the dock is on the screen.
    const ProgramRun mapped = xdotool("search --sync --onlyvisible --name '^Tuckbox$'");
    ASSERT_EQ(mapped.exit_code, 0) << mapped.output;
    pump_messages();
  }
};

TEST_F(ScriptDialogTest, KeysGiveThePageTheAnswersOfItsOwnDialogs) {
  struct Case {
    const char* what;
    ScriptDialogRequest request;
    std::string keys;
    ScriptDialogAnswer answer;
  };
  const Case cases[] = {
      {"alert",
       {ScriptDialogKind::Alert, "Could not move report.txt", ""},
       "xdotool key Return",
       {true, ""}},
      {"confirm, Enter",
       {ScriptDialogKind::Confirm, "Remove the category \"Files\"?", ""},
       "xdotool key Return",
       {true, ""}},
      {"confirm, Escape",
       {ScriptDialogKind::Confirm, "Remove?", ""},
       "xdotool key Escape",
       {false, ""}},
      {"prompt kept",
       {ScriptDialogKind::Prompt, "Category name:", "Files"},
       "xdotool key Return",
       {true, "Files"}},
      {"prompt typed over",
       {ScriptDialogKind::Prompt, "Category name:", "Files"},
       "xdotool type --delay 50 'Photos 2026'; xdotool key Return",
       {true, "Photos 2026"}},
      {"prompt, Escape",
       {ScriptDialogKind::Prompt, "Enter number:", "1"},
       "xdotool key Escape",
       {false, ""}},
  };
  RECT owner{};
  GetWindowRect(window->hwnd, &owner);
  for (const auto& c : cases) {
    ScriptDialogDriver driver(c.keys);
    const ScriptDialogAnswer answer = show_script_dialog(window->hwnd, c.request);
    const std::optional<Seen> seen = driver.finish();
    ASSERT_TRUE(seen.has_value()) << c.what << ": no dialog titled Tuckbox appeared";
    EXPECT_EQ(answer.accepted, c.answer.accepted) << c.what;
    EXPECT_EQ(answer.text, c.answer.text) << c.what;

    EXPECT_EQ(seen->owner, window->hwnd) << c.what;
    EXPECT_NEAR((seen->rect.left + seen->rect.right) / 2, (owner.left + owner.right) / 2, 1)
        << c.what;
    EXPECT_NEAR((seen->rect.top + seen->rect.bottom) / 2, (owner.top + owner.bottom) / 2, 1)
        << c.what;
    EXPECT_EQ(seen->message, platform::wide_from_utf8(c.request.message)) << c.what;
    EXPECT_EQ(seen->buttons, c.request.kind == ScriptDialogKind::Alert ? 1 : 2) << c.what;
    if (c.request.kind == ScriptDialogKind::Prompt) {
      ASSERT_TRUE(seen->field.has_value()) << c.what;
      EXPECT_EQ(*seen->field, platform::wide_from_utf8(c.request.default_text)) << c.what;
      EXPECT_EQ(seen->selection_start, 0u) << c.what << ": the whole text is selected";
      EXPECT_EQ(seen->selection_end, seen->field->size()) << c.what;
    } else {
      EXPECT_FALSE(seen->field.has_value()) << c.what;
    }
  }
}

TEST_F(ScriptDialogTest, FollowsTheAppThemeSetting) {
  for (const bool light : {false, true}) {
    const AppTheme theme(light);
    ScriptDialogDriver driver("xdotool key Escape");
    (void)show_script_dialog(window->hwnd, {ScriptDialogKind::Confirm, "Remove?", ""});
    const std::optional<Seen> seen = driver.finish();
    ASSERT_TRUE(seen.has_value());
    const int brightest = std::max(
        {GetRValue(seen->background), GetGValue(seen->background), GetBValue(seen->background)});
    const int darkest = std::min(
        {GetRValue(seen->background), GetGValue(seen->background), GetBValue(seen->background)});
    if (light) {
      EXPECT_GT(darkest, 0xC0) << "light theme, background " << std::hex << seen->background;
    } else {
      EXPECT_LT(brightest, 0x40) << "dark theme, background " << std::hex << seen->background;
    }
  }
}

}  // namespace
}  // namespace tuckbox::win32
