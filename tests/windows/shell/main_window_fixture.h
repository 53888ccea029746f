#pragma once
// The fixture of the shell tests that need the dock's main window on the X display.

#include <gtest/gtest.h>

#include <memory>

#include "host/win32/main_window_win32.h"
#include "tests/windows/support/shell_test_support.h"

namespace tuckbox::win32 {

class WithMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!shell_test::has_display()) GTEST_SKIP() << "needs an X display for Wine";
    auto created = create_main_window(MainWindowOptions{});
    ASSERT_TRUE(created.ok()) << created.error();
    window = std::move(created.value());
  }
  // For a derived SetUp: whether the window is there to go on with.
  bool window_ready() const { return window != nullptr; }
  std::unique_ptr<MainWindow> window;
};

}  // namespace tuckbox::win32
