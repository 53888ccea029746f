// The common item dialog under Wine: titled as asked, owned by the main window, cancel and
// close give nothing, a typed Unicode path comes back unchanged as text.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "host/win32/file_dialogs_win32.h"
#include "host/win32/main_window_win32.h"
#include "services/platform/wide_text_win32.h"
#include "tests/windows/shell/main_window_fixture.h"
#include "tests/windows/support/shell_test_support.h"

namespace tuckbox::win32 {
namespace {

using namespace shell_test;

HWND first_edit_inside(HWND dialog) {
  HWND found = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM result) -> BOOL {
        wchar_t name[32]{};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
        *reinterpret_cast<HWND*>(result) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// On its own thread: waits for the dialog by its title, notes its owner, then acts on it.
class DialogDriver {
 public:
  DialogDriver(std::wstring title, std::function<void(HWND)> act) {
    thread_ = std::thread([this, title = std::move(title), act = std::move(act)] {
      for (int tries = 0; tries < 1500 && !stop_; ++tries) {
        const HWND dialog = FindWindowW(nullptr, title.c_str());
        if (dialog && IsWindowVisible(dialog)) {
          owner_ = GetWindow(dialog, GW_OWNER);
          Sleep(300);  // let it finish filling itself in
          act(dialog);
          // A dialog that ignored the action is closed, so the test fails instead of hanging.
          for (int waits = 0; waits < 500 && IsWindow(dialog); ++waits) Sleep(20);
          if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
          return;
        }
        Sleep(20);
      }
    });
  }
  ~DialogDriver() { finish(); }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;
  // The owner of the dialog seen, or nullptr when none appeared.
  HWND finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return owner_;
  }

 private:
  std::thread thread_;
  std::atomic<HWND> owner_{nullptr};
  std::atomic<bool> stop_{false};
};

class FileDialogTest : public WithMainWindow {};

TEST_F(FileDialogTest, CancelAndCloseGiveNothing) {
  struct Case {
    DialogRequest request;
    UINT message;
    WPARAM wparam;
  };
  const Case cases[] = {
      {{DialogKind::OpenFile, "Add file to Tuckbox"}, WM_COMMAND, IDCANCEL},
      {{DialogKind::PickFolder, "Choose Tuckbox storage folder"}, WM_CLOSE, 0},
  };
  for (const auto& c : cases) {
    DialogDriver driver(platform::wide_from_utf8(c.request.title),
                        [&](HWND dialog) { PostMessageW(dialog, c.message, c.wparam, 0); });
    EXPECT_EQ(show_file_dialog(window->hwnd, c.request), std::nullopt) << c.request.title;
    EXPECT_EQ(driver.finish(), window->hwnd)
        << "the dialog belongs to the main window: " << c.request.title;
  }
}

TEST_F(FileDialogTest, ATypedUnicodePathComesBackUnchanged) {
  const fs::path folder = temporary_file(L"dlg");
  DeleteFileW(folder.c_str());
  const fs::path inner =
      folder / L"Ablage \u00e9t\u00e9 \U0001F4E6";  // accents and outside the BMP
  const fs::path file = inner / L"fot\u00f3 \U0001F4F7.txt";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

  struct Case {
    DialogRequest request;
    fs::path typed;
  };
  const Case cases[] = {
      {{DialogKind::OpenFile, "Add file to Tuckbox"}, file},
      {{DialogKind::PickFolder, "Add folder to Tuckbox"}, inner},
  };
  for (const auto& c : cases) {
    DialogDriver driver(platform::wide_from_utf8(c.request.title), [&](HWND dialog) {
      const HWND edit = first_edit_inside(dialog);
      if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed.c_str()));
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(show_file_dialog(window->hwnd, c.request),
              platform::utf8_from_wide(c.typed.wstring()))
        << c.request.title;
    EXPECT_NE(driver.finish(), nullptr);
  }
  DeleteFileW(file.c_str());
  RemoveDirectoryW(inner.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace tuckbox::win32
