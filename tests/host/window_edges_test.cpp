// The frameless main window's resize edges and the web view's area inside them; pure arithmetic,
// so it runs on every platform.

#include "host/win32/window_edges.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tuckbox::win32 {

// This is defined in window_placement_test.cpp. The declaration lets gtest print a Rect when a
// check here fails, so the test program must link that definition.
void PrintTo(const Rect& rect, std::ostream* out);  // window_placement_test.cpp

namespace {

TEST(WindowEdges, HitTestNamesTheEdgeOrCornerUnderThePoint) {
  // A window at 100,50 of 990x598 with a 4 px strip: the last pixel inside is 1089,647.
  const Rect window{100, 50, 1090, 648};
  struct Case {
    Point point;
    bool maximised;
    EdgeHit hit;
  };
  // With a 4 px strip, x 100 to 103 and 1086 to 1089 are side strips, while 104 and 1085 are
  // Client. A point in a side strip and in the top or bottom strip, such as 1089,53, is a corner.
  // When maximised, every inside point is Client, but outside points stay Nowhere.
  const Case cases[] = {
      {{100, 300}, false, EdgeHit::Left},       {{103, 300}, false, EdgeHit::Left},
      {{104, 300}, false, EdgeHit::Client},     {{1089, 300}, false, EdgeHit::Right},
      {{1086, 300}, false, EdgeHit::Right},     {{1085, 300}, false, EdgeHit::Client},
      {{500, 50}, false, EdgeHit::Top},         {{500, 647}, false, EdgeHit::Bottom},
      {{100, 50}, false, EdgeHit::TopLeft},     {{1089, 53}, false, EdgeHit::TopRight},
      {{102, 645}, false, EdgeHit::BottomLeft}, {{1089, 647}, false, EdgeHit::BottomRight},
      {{500, 300}, false, EdgeHit::Client},     {{99, 300}, false, EdgeHit::Nowhere},
      {{1090, 300}, false, EdgeHit::Nowhere},   {{500, 648}, false, EdgeHit::Nowhere},
      {{100, 50}, true, EdgeHit::Client},       {{1089, 647}, true, EdgeHit::Client},
      {{1090, 647}, true, EdgeHit::Nowhere},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hit_test_edges(c.point, window, 4, c.maximised), c.hit)
        << c.point.x << "," << c.point.y << (c.maximised ? " maximised" : "");
  }
}

TEST(WindowEdges, TheDocumentLeavesTheStripFreeUnlessMaximised) {
  struct Case {
    const char* what;
    Rect client;
    int border;
    bool maximised;
    Rect area;
  };
  // A window is inset by the border on each side, so 990x598 gives 4,4 to 986,594. When the strips
  // would meet, as with 5x3, the area shrinks to one pixel starting at 5/2, 3/2 instead of turning
  // inside out.
  const Case cases[] = {
      {"normal", {0, 0, 990, 598}, 4, false, {4, 4, 986, 594}},
      {"144 dpi strip", {0, 0, 1485, 897}, 6, false, {6, 6, 1479, 891}},
      {"maximised", {0, 0, 1920, 1040}, 4, true, {0, 0, 1920, 1040}},
      {"squeezed to nothing", {0, 0, 5, 3}, 4, false, {2, 1, 3, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(document_area(c.client, c.border, c.maximised), c.area) << c.what;
  }
}

TEST(WindowEdges, DialogsAreCentredOverTheirOwnerAndKeptOnTheWorkArea) {
  const Rect work{0, 0, 1920, 1040};
  struct Case {
    const char* what;
    Rect over;
    Size size;
    Rect placed;
  };
  // The size is centred over the owner and then pushed into the work area. An owner centred at x
  // 2195 would put the 400 px dialog at 1995 to 2395, so it moves left to 1520 to 1920. A dialog
  // larger than the work area keeps its size at the work area's top-left.
  const Case cases[] = {
      {"over the dock", {465, 221, 1455, 819}, {400, 200}, {760, 420, 1160, 620}},
      {"owner at the right edge", {1700, 221, 2690, 819}, {400, 200}, {1520, 420, 1920, 620}},
      {"owner above the top", {100, -500, 900, 100}, {400, 200}, {300, 0, 700, 200}},
      {"larger than the screen", {0, 0, 1920, 1040}, {2000, 1100}, {0, 0, 2000, 1100}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centre_over(c.over, c.size, work), c.placed) << c.what;
  }
}

}  // namespace
}  // namespace tuckbox::win32
