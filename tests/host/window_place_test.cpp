/*
 * Checks how a saved main-window place is restored and stored. restored_place moves a saved
 * rectangle onto an existing monitor's work area and keeps its size between the minimum and that
 * work area. monitor_of names the monitor that holds a rectangle. window_place_text and
 * parse_window_place write and read the saved JSON. Rectangles are x, y, width and height, and
 * each MonitorArea pairs a name with its full area and its work area.
 */
#include "host/shared/window_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tuckbox {

// Lets gtest print a WindowPlace, and so the optional results, when an EXPECT_EQ fails.
void PrintTo(const WindowPlace& place, std::ostream* out) {
  *out << "{" << place.rect.x << ", " << place.rect.y << ", " << place.rect.width << "x"
       << place.rect.height << ", \"" << place.monitor << "\"" << (place.maximised ? ", max" : "")
       << "}";
}

namespace {

// Two monitors side by side: a laptop panel with a task bar at the bottom, a larger one right.
const MonitorArea kLaptop{"eDP-1", {0, 0, 1280, 800}, {0, 0, 1280, 760}};
const MonitorArea kRight{"HDMI-1", {1280, 0, 1920, 1080}, {1280, 30, 1920, 1050}};
constexpr int kMinWidth = 700;
constexpr int kMinHeight = 410;

TEST(WindowPlace, ComesBackWhereItWasLeftOrIsMovedIntoAWorkArea) {
  // On the laptop's 1280x760 work area, a 990x598 window starts at most at x 290 = 1280 - 990 and
  // y 162 = 760 - 598. So x 2500 or 900 becomes 290, and y 500 becomes 162. A window on an unknown
  // monitor that overlaps none goes to the top-left of the work area of the first monitor listed.
  // A work area smaller than the minimum overrides the minimum.
  const struct {
    const char* what;
    WindowPlace saved;
    std::vector<MonitorArea> monitors;
    std::optional<WindowPlace> expected;
  } cases[] = {
      {"on its monitor, inside the work area: as it was",
       {{1500, 100, 990, 598}, "HDMI-1", false},
       {kLaptop, kRight},
       WindowPlace{{1500, 100, 990, 598}, "HDMI-1", false}},
      {"maximised stays maximised, its own outline kept",
       {{10, 20, 990, 598}, "eDP-1", true},
       {kLaptop, kRight},
       WindowPlace{{10, 20, 990, 598}, "eDP-1", true}},
      {"its monitor gone: onto the one left, into the work area",
       {{2500, 400, 990, 598}, "HDMI-1", false},
       {kLaptop},
       WindowPlace{{290, 162, 990, 598}, "eDP-1", false}},
      {"its monitor gone while it overlapped the other: the nearest place on that one",
       {{900, 100, 990, 598}, "HDMI-1", false},
       {kLaptop},
       WindowPlace{{290, 100, 990, 598}, "eDP-1", false}},
      {"its monitor now smaller: shrunk to the work area",
       {{100, 100, 1800, 1000}, "eDP-1", false},
       {kLaptop},
       WindowPlace{{0, 0, 1280, 760}, "eDP-1", false}},
      {"left half below the task bar: lifted above it",
       {{100, 500, 990, 598}, "eDP-1", false},
       {kLaptop, kRight},
       WindowPlace{{100, 162, 990, 598}, "eDP-1", false}},
      {"far off every screen: onto the first monitor",
       {{-9000, -9000, 990, 598}, "gone", false},
       {kRight, kLaptop},
       WindowPlace{{1280, 30, 990, 598}, "HDMI-1", false}},
      {"smaller than the minimum (an old file): grown to it",
       {{100, 100, 200, 100}, "other", false},
       {kLaptop},
       WindowPlace{{100, 100, 700, 410}, "eDP-1", false}},
      {"a work area below the minimum: the work area wins",
       {{0, 0, 990, 598}, "tiny", false},
       {{"tiny", {0, 0, 640, 400}, {0, 0, 640, 380}}},
       WindowPlace{{0, 0, 640, 380}, "tiny", false}},
      {"no monitor known: nothing to place by",
       {{0, 0, 990, 598}, "eDP-1", false},
       {},
       std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(restored_place(c.saved, c.monitors, kMinWidth, kMinHeight), c.expected) << c.what;
  }
}

TEST(WindowPlace, NamesTheMonitorThatHoldsTheMiddle) {
  EXPECT_EQ(monitor_of({1000, 100, 990, 598}, {kLaptop, kRight}), "HDMI-1");  // middle at 1495
  EXPECT_EQ(monitor_of({100, 100, 990, 598}, {kLaptop, kRight}), "eDP-1");
  // Its middle is at x -105, on no monitor, yet the rectangle reaches into the laptop and gets
  // eDP-1. The next rectangle touches no monitor and gets the empty name.
  EXPECT_EQ(monitor_of({-600, 700, 990, 598}, {kLaptop, kRight}), "eDP-1");  // middle off-screen
  EXPECT_EQ(monitor_of({-5000, 0, 100, 100}, {kLaptop, kRight}), "");
}

TEST(WindowPlace, TheFileReadsBackAndAnythingOddIsIgnored) {
  const WindowPlace place{{-1200, 35, 990, 598}, "HDMI-1 \"Dell\" ü", true};
  EXPECT_EQ(parse_window_place(window_place_text(place)), place);
  EXPECT_EQ(parse_window_place(R"({"x": 1, "y": 2, "width": 800, "height": 500})"),
            (WindowPlace{{1, 2, 800, 500}, "", false}))
      << "monitor and maximised are optional";
  // Each of these is refused: input that is not a JSON object with the four integer fields, a zero
  // or negative size, a value beyond int, an x at the int maximum where x + width cannot fit, and
  // a maximised or monitor of the wrong type.
  for (const char* odd : {
           "",
           "not json",
           "[]",
           "null",
           "{\"x\": 1",
           R"({"y": 2, "width": 800, "height": 500})",
           R"({"x": 1.5, "y": 2, "width": 800, "height": 500})",
           R"({"x": "1", "y": 2, "width": 800, "height": 500})",
           R"({"x": 1, "y": 2, "width": 0, "height": 500})",
           R"({"x": 1, "y": 2, "width": 800, "height": -5})",
           R"({"x": 1, "y": 2, "width": 99999999999, "height": 500})",
           R"({"x": 2147483647, "y": 2, "width": 800, "height": 500})",
           R"({"x": 1, "y": 2, "width": 800, "height": 500, "maximised": "yes"})",
           R"({"x": 1, "y": 2, "width": 800, "height": 500, "monitor": 3})",
       }) {
    EXPECT_EQ(parse_window_place(odd), std::nullopt) << odd;
  }
}

}  // namespace
}  // namespace tuckbox
