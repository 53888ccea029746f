#pragma once
// Where the main window goes and how big it is: pure arithmetic over rectangles and a DPI, so
// it is tested on every platform. Sizes of the window record are logical pixels (96 dpi).

namespace tuckbox::win32 {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

inline constexpr Size kMainWindowSize{990, 598};
inline constexpr Size kMainWindowMinimumSize{700, 410};
inline constexpr unsigned kDefaultDpi = 96;

// A logical length in physical pixels at this DPI, rounded to nearest as MulDiv does.
int scale_to_dpi(int logical, unsigned dpi);
Size scale_to_dpi(Size logical, unsigned dpi);

// The main window's first rectangle: its size at this DPI, centred in the work area, then
// shrunk and moved so that it lies inside it (a small screen at a high DPI would otherwise put
// the title bar above the top edge).
Rect place_main_window(const Rect& work_area, unsigned dpi);

// A window of this size centred over another (a dialog over its owner), then moved into the work
// area; one larger than the work area keeps its top left corner inside it.
Rect centre_over(const Rect& over, Size size, const Rect& work_area);

}  // namespace tuckbox::win32
