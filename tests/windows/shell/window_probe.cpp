// Opens the main window in a fresh process (the system DPI is read once per process), tries to
// shrink it to 10x10 and prints what came of it:
//   dpi=D window=L,T,R,B client=WxH work=L,T,R,B minimum=WxH

#include <cstdio>

#include "host/win32/main_window_win32.h"

int wmain() {
  using namespace tuckbox::win32;
  make_process_dpi_aware();
  auto created = create_main_window(MainWindowOptions{});
  if (!created) {
    std::printf("error=%s\n", created.error().c_str());
    return 1;
  }
  const HWND hwnd = created.value()->hwnd;
  RECT window{};
  RECT client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  SetWindowPos(hwnd, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
  RECT shrunk{};
  GetWindowRect(hwnd, &shrunk);
  std::printf("dpi=%u window=%ld,%ld,%ld,%ld client=%ldx%ld work=%ld,%ld,%ld,%ld minimum=%ldx%ld\n",
              window_dpi(hwnd), window.left, window.top, window.right, window.bottom, client.right,
              client.bottom, work.left, work.top, work.right, work.bottom,
              shrunk.right - shrunk.left, shrunk.bottom - shrunk.top);
  return 0;
}
