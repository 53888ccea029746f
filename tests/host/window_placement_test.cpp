// The Windows main window's first rectangle: size at the monitor's DPI, centred in the work
// area and kept inside it. Pure arithmetic, so it runs on every platform.

#include "host/win32/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tuckbox::win32 {

// window_edges_test.cpp uses this too and only declares it.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }

namespace {

TEST(WindowPlacement, ScalesLogicalSizesAsMulDivDoes) {
  struct Case {
    Size logical;
    unsigned dpi;
    Size physical;
  };
  // Sizes scale by dpi/96 as MulDiv rounds, so 990 × 120 / 96 = 1237.5 becomes 1238 and 598 × 120
  // / 96 = 747.5 becomes 748.
  const Case cases[] = {
      {kMainWindowSize, 96, {990, 598}},          {kMainWindowSize, 144, {1485, 897}},
      {kMainWindowSize, 120, {1238, 748}},  // halves round up
      {kMainWindowMinimumSize, 96, {700, 410}},   {kMainWindowMinimumSize, 144, {1050, 615}},
      {kMainWindowMinimumSize, 192, {1400, 820}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scale_to_dpi(c.logical, c.dpi), c.physical)
        << c.logical.width << "x" << c.logical.height << " at " << c.dpi;
  }
}

TEST(WindowPlacement, CentresInTheWorkAreaAndKeepsInsideIt) {
  struct Case {
    const char* what;
    Rect work_area;
    unsigned dpi;
    Rect placed;
  };
  // At 144 dpi, 1485x897 centres at (1920 - 1485) / 2 = 217.5 and (1040 - 897) / 2 = 71.5, both
  // rounded down to 217 and 71. A window larger than the work area in one direction is cut to it
  // there. So in the 560-high area it fills the height but still centres across at x 17.
  const Case cases[] = {
      {"full HD at 96 dpi", {0, 0, 1920, 1040}, 96, {465, 221, 1455, 819}},
      {"full HD at 144 dpi", {0, 0, 1920, 1040}, 144, {217, 71, 1702, 968}},
      {"taskbar on the left", {100, 0, 2020, 1040}, 96, {565, 221, 1555, 819}},
      {"monitor left of the primary", {-1920, 0, 0, 1040}, 96, {-1455, 221, -465, 819}},
      {"too small at 144 dpi", {0, 0, 1280, 760}, 144, {0, 0, 1280, 760}},
      {"only too low", {0, 40, 1024, 600}, 96, {17, 40, 1007, 600}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place_main_window(c.work_area, c.dpi), c.placed) << c.what;
  }
}

}  // namespace
}  // namespace tuckbox::win32
