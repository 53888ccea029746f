/*
 * Converts logical lengths to physical pixels and fits the main window, or a window centred over
 * another, into a monitor's work area, using only integer arithmetic.
 */
#include "host/win32/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace tuckbox::win32 {

int scale_to_dpi(int logical, unsigned dpi) {
  // The product is widened to 64 bits and half of 96 is added or subtracted before dividing,
  // rounding half away from zero: 3 at 120 dpi gives 360, then 408/96 = 4; -3 gives -4.
  const std::int64_t product = static_cast<std::int64_t>(logical) * dpi;
  const std::int64_t half = kDefaultDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDefaultDpi
                                       : (product - half) / kDefaultDpi);
}

Size scale_to_dpi(Size logical, unsigned dpi) {
  return {scale_to_dpi(logical.width, dpi), scale_to_dpi(logical.height, dpi)};
}

Rect place_main_window(const Rect& work_area, unsigned dpi) {
  const Size wanted = scale_to_dpi(kMainWindowSize, dpi);
  const int width = std::max(0, std::min(wanted.width, work_area.width()));
  const int height = std::max(0, std::min(wanted.height, work_area.height()));
  // Integer halves of the difference; the clamp keeps the window's top left corner inside.
  const int left = std::max(work_area.left, work_area.left + (work_area.width() - width) / 2);
  const int top = std::max(work_area.top, work_area.top + (work_area.height() - height) / 2);
  return {left, top, left + width, top + height};
}

Rect centre_over(const Rect& over, Size size, const Rect& work_area) {
  int left = over.left + (over.width() - size.width) / 2;
  int top = over.top + (over.height() - size.height) / 2;
  // The upper clamp comes first, so for a window wider than the work area the lower clamp wins and
  // left equals work_area.left.
  left = std::max(work_area.left, std::min(left, work_area.right - size.width));
  top = std::max(work_area.top, std::min(top, work_area.bottom - size.height));
  return {left, top, left + size.width, top + size.height};
}

}  // namespace tuckbox::win32
