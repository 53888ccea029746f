// The shell tests run on one single-threaded apartment with OLE, per-monitor DPI aware, as the
// program does.

#include <ole2.h>

#include <gtest/gtest.h>

#include "host/win32/main_window_win32.h"

int main(int argc, char** argv) {
  tuckbox::win32::make_process_dpi_aware();
  if (FAILED(OleInitialize(nullptr))) return 2;
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  OleUninitialize();
  return status;
}
