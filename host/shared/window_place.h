#pragma once
// Where the dock window was left, so that it comes back there: the rule that turns a remembered
// place into one that fits the monitors there are now (pure, tested on every platform), and its
// small state file beside the config. The file is the window's, not the user's settings: it is
// neither in the config nor in its snapshots, and an unreadable or absurd one is ignored.
// Units are the backend's own (GTK: application pixels; Windows: physical pixels).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuckbox {

struct PlaceRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PlaceRect&) const = default;
};

struct MonitorArea {
  std::string name;  // the system's name for it (GDK: the model; Windows: the device name)
  PlaceRect bounds;
  PlaceRect work_area;  // without panels and task bars
};

struct WindowPlace {
  PlaceRect rect;       // the window's outline when it was not maximised
  std::string monitor;  // the monitor that held the middle of the window
  bool maximised = false;
  bool operator==(const WindowPlace&) const = default;
};

inline constexpr std::string_view kWindowPlaceFileName = "window-place.json";

// The file's text, and back. Nothing for a text that is not such a record or holds an absurd
// size or position.
std::string window_place_text(const WindowPlace& place);
std::optional<WindowPlace> parse_window_place(std::string_view text);

// The monitor that holds the middle of the rectangle, else the one it overlaps most; empty when
// it is on none.
std::string monitor_of(const PlaceRect& rect, const std::vector<MonitorArea>& monitors);

// Where the window goes now. On the same monitor, when that is still there, the place is kept
// as it was, as long as it lies inside the monitor's work area; otherwise (the monitor gone, its
// resolution smaller, the window partly off it) it is moved, and shrunk if it must be, no
// further than the minimum size, into the work area of the monitor it overlaps most, else the
// first (primary) one. Nothing when there is no monitor.
std::optional<WindowPlace> restored_place(const WindowPlace& saved,
                                          const std::vector<MonitorArea>& monitors,
                                          int minimum_width, int minimum_height);

// The state file in the config folder: read (nothing when missing, unreadable or absurd), and
// written atomically (a failure is ignored: the place is a convenience, never worth a message).
std::optional<WindowPlace> load_window_place();
void save_window_place(const WindowPlace& place);

}  // namespace tuckbox
