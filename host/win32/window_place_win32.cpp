#include "host/win32/window_place_win32.h"

#include <string>
#include <utility>
#include <vector>

#include "host/win32/main_window_win32.h"
#include "host/win32/window_placement.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

// A move or resize reports many rectangles; the place is written once they have settled.
constexpr UINT kSettleMs = 500;

struct Monitor {
  MonitorArea area;
  HMONITOR handle = nullptr;
};

PlaceRect as_place(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Every monitor, the primary one first: it takes a window whose place fits nowhere.
std::vector<Monitor> monitors() {
  std::vector<Monitor> found;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR handle, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFOEXW info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(handle, &info)) return TRUE;
        auto& list = *reinterpret_cast<std::vector<Monitor>*>(data);
        Monitor monitor{{platform::utf8_from_wide(info.szDevice), as_place(info.rcMonitor),
                         as_place(info.rcWork)},
                        handle};
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
          list.insert(list.begin(), std::move(monitor));
        } else {
          list.push_back(std::move(monitor));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<MonitorArea> areas_of(const std::vector<Monitor>& found) {
  std::vector<MonitorArea> areas;
  for (const Monitor& monitor : found) areas.push_back(monitor.area);
  return areas;
}

}  // namespace

std::optional<WindowPlace> restored_window_place() {
  const auto saved = load_window_place();
  if (!saved) return std::nullopt;
  const std::vector<Monitor> found = monitors();
  const std::vector<MonitorArea> areas = areas_of(found);
  // The monitor it goes to does not depend on the minimum size, but that size is in its DPI.
  const auto target = restored_place(*saved, areas, 0, 0);
  if (!target) return std::nullopt;
  unsigned dpi = kDefaultDpi;
  for (const Monitor& monitor : found) {
    if (monitor.area.name == target->monitor) dpi = monitor_dpi(monitor.handle);
  }
  const Size minimum = scale_to_dpi(kMainWindowMinimumSize, dpi);
  return restored_place(*saved, areas, minimum.width, minimum.height);
}

WindowPlaceKeeper::WindowPlaceKeeper(HWND window, const std::optional<WindowPlace>& start)
    : window_(window) {
  if (start) {
    rect_ = start->rect;
    maximised_ = start->maximised;
    return;
  }
  // The default place: what a window maximised before it ever moved comes back to.
  RECT rect{};
  if (GetWindowRect(window_, &rect)) rect_ = as_place(rect);
}

WindowPlaceKeeper::~WindowPlaceKeeper() {
  if (timing_) KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
}

void WindowPlaceKeeper::changed() {
  // A hidden or minimised window has no place worth keeping; a maximised one keeps the outline
  // it comes back to.
  if (!IsWindowVisible(window_) || IsIconic(window_)) return;
  const bool maximised = IsZoomed(window_) != FALSE;
  std::optional<PlaceRect> rect = rect_;
  if (!maximised) {
    RECT now{};
    if (!GetWindowRect(window_, &now)) return;
    rect = as_place(now);
  }
  if (maximised == maximised_ && rect == rect_) return;
  rect_ = rect;
  maximised_ = maximised;
  written_ = false;
  // The timer's id is this keeper, so its callback finds it; setting it again restarts it.
  timing_ = SetTimer(window_, reinterpret_cast<UINT_PTR>(this), kSettleMs, settled) != 0;
  if (!timing_) write_now();
}

void WindowPlaceKeeper::write_now() {
  if (timing_) {
    KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
    timing_ = false;
  }
  if (written_ || !rect_) return;
  // The monitor is looked up once per write, not at every step of a move.
  save_window_place(WindowPlace{*rect_, monitor_of(*rect_, areas_of(monitors())), maximised_});
  written_ = true;
}

void CALLBACK WindowPlaceKeeper::settled(HWND, UINT, UINT_PTR id, DWORD) {
  reinterpret_cast<WindowPlaceKeeper*>(id)->write_now();
}

}  // namespace tuckbox::win32
