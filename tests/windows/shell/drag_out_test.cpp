// Dragging an item out under Wine: the pointer pressed on the main window (xdotool on the X
// display), the OLE drag started with the button held, and the pointer carried onto another
// program's drop target (a small Win32 program of the test's own) and released there. The
// target gets the file list or the address, is offered copy or link only, and the file stays.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/win32/drag_out_win32.h"
#include "services/platform/wide_text_win32.h"
#include "tests/windows/shell/main_window_fixture.h"

namespace tuckbox::win32 {
namespace {

using namespace shell_test;

class DragOutTest : public WithMainWindow {
 protected:
  void SetUp() override {
    WithMainWindow::SetUp();
    if (!window_ready()) return;
    folder = temporary_file(L"dro");
    DeleteFileW(folder.c_str());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    file = folder / L"report \U0001F4C4.txt";  // outside the BMP too
    const HANDLE created =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(created, "figures", 7, &written, nullptr);
    CloseHandle(created);
    output = temporary_file(L"tgt");
    target = start_program(
        L"\"" + (executable_folder() / L"tuckbox-test-drop-target.exe").wstring() + L"\"", output);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(pump_until([&] { return read_file(output).find("ready") != std::string::npos; }))
        << read_file(output);
  }
  void TearDown() override {
    if (target) {
      TerminateProcess(target, 0);
      WaitForSingleObject(target, 5000);
      CloseHandle(target);
    }
    DeleteFileW(output.c_str());
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
  }

  // Presses on the main window, starts the drag out once the button is down, and lets the
  // pointer travel onto the target at the top left corner; the target's report of the drop.
  std::string drag_out(const DragOutItem& item, Status& started) {
    RECT placed{};
    GetWindowRect(window->hwnd, &placed);
    const POINT from{(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    std::string steps = "mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                        " sleep 0.3 mousedown 1 sleep 1";
    for (int step = 1; step <= 10; ++step) {
      steps += " mousemove " + std::to_string(from.x + (70 - from.x) * step / 10) + " " +
               std::to_string(from.y + (60 - from.y) * step / 10) + " sleep 0.1";
    }
    const std::size_t before = read_file(output).size();
    EXPECT_TRUE(start_unix("xdotool " + steps +
                           " mousemove 72 62 sleep 0.3 mousemove 70 60 sleep 0.3 mouseup 1"));
    EXPECT_TRUE(pump_until([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }));
    started = run_drag_out(*window, item);
    pump_until([&] { return read_file(output).find("end", before) != std::string::npos; },
               std::chrono::seconds(5));
    return read_file(output).substr(before);
  }

  fs::path folder, file, output;
  HANDLE target = nullptr;
};

TEST_F(DragOutTest, TheOtherProgramGetsACopyOrALinkOfTheFileOrTheAddress) {
  const std::string path = platform::utf8_from_wide(file.wstring());
  Status started = fail("not run");
  EXPECT_EQ(drag_out(DragOutItem{DragOutItem::Kind::Path, path}, started),
            "drop copy,link copy\nfile " + path + "\nend\n");
  EXPECT_TRUE(started.ok()) << started.error();
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the file stayed";
  EXPECT_FALSE(drag_out_running());

  const std::string address = "https://velmora.example/tuckbox?from=dock";
  EXPECT_EQ(drag_out(DragOutItem{DragOutItem::Kind::Address, address}, started),
            "drop copy,link copy\nurl " + address + "\ntext " + address + "\nend\n");
  EXPECT_TRUE(started.ok()) << started.error();
}

TEST_F(DragOutTest, NothingStartsWithoutTheButtonHeld) {
  const Status started = run_drag_out(
      *window, DragOutItem{DragOutItem::Kind::Path, platform::utf8_from_wide(file.wstring())});
  EXPECT_EQ(started.error(), "the primary button is not pressed");
}

}  // namespace
}  // namespace tuckbox::win32
