/*
 * Remembers and restores where the dock window was. A WindowPlace goes to the file as indented
 * JSON, and parse_window_place accepts it back only within fixed bounds. monitor_of names the
 * monitor a rectangle belongs to. restored_place keeps the saved place, or moves and shrinks it
 * into the work area of a monitor that exists now. load_window_place and save_window_place connect
 * these to the state file in the config folder.
 */
#include "host/shared/window_place.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "services/config_store.h"
#include "services/platform/platform.h"

namespace tuckbox {
namespace {

// Far beyond any real screen, yet small enough that sums of two stay within an int.
constexpr int kMaxCoordinate = 1'000'000;
// With coordinates capped at 1'000'000 and lengths at 100'000, x + width stays at or below
// 1'100'000.
constexpr int kMaxLength = 100'000;
// A longer monitor name rejects the whole record.
constexpr std::size_t kMaxMonitorName = 256;
// Passed to read_whole_file as the byte limit for the state file.
constexpr std::uintmax_t kMaxFileBytes = 4096;

// Only JSON integers are accepted, so 12.5 is refused. The range check runs on the 64-bit value
// before it is narrowed to int, so a large value cannot wrap into range.
std::optional<int> whole_number(const nlohmann::json& record, const char* key, int low, int high) {
  const auto found = record.find(key);
  if (found == record.end() || !found->is_number_integer()) return std::nullopt;
  const std::int64_t value = found->get<std::int64_t>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

// The area is computed in 64 bits so the product cannot overflow. For example, {0,0,100,100}
// against {50,50,100,100} gives 50 by 50, which is 2500; rectangles that only touch give 0.
std::int64_t overlap(const PlaceRect& a, const PlaceRect& b) {
  const std::int64_t width =
      std::min<std::int64_t>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const std::int64_t height =
      std::min<std::int64_t>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// Edges count as inside, so a rectangle equal to the outer one is contained.
bool contains(const PlaceRect& outer, const PlaceRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Half-open on the right and bottom, so a point on the edge shared by two side-by-side monitors
// belongs only to the one that starts there.
bool contains_point(const PlaceRect& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// One length into [minimum, available] (the available length wins when it is the smaller),
// then its start so that it lies inside [start, start + available).
void fit(int& position, int& length, int start, int available, int minimum) {
  // For length 200, minimum 400 and available 300, the length becomes max(min(200,300),
  // min(400,300)), which is 300. The max(0, …) stops the clamp range from going backwards when the
  // length exceeds what is available.
  length = std::max(std::min(length, available), std::min(minimum, available));
  position = std::clamp(position, start, start + std::max(0, available - length));
}

}  // namespace

std::string window_place_text(const WindowPlace& place) {
  nlohmann::ordered_json record;
  record["x"] = place.rect.x;
  record["y"] = place.rect.y;
  record["width"] = place.rect.width;
  record["height"] = place.rect.height;
  record["monitor"] = place.monitor;
  record["maximised"] = place.maximised;
  // Two-space indent and a trailing newline; ordered_json keeps the keys in this order.
  return record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<WindowPlace> parse_window_place(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which is not an object, so the
  // result is nothing.
  const nlohmann::json record = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) return std::nullopt;
  const auto x = whole_number(record, "x", -kMaxCoordinate, kMaxCoordinate);
  const auto y = whole_number(record, "y", -kMaxCoordinate, kMaxCoordinate);
  const auto width = whole_number(record, "width", 1, kMaxLength);
  const auto height = whole_number(record, "height", 1, kMaxLength);
  // All four numbers are required. "monitor" and "maximised" are optional, but if either is
  // present with the wrong type the whole record is rejected.
  if (!x || !y || !width || !height) return std::nullopt;
  WindowPlace place{{*x, *y, *width, *height}, "", false};
  if (const auto monitor = record.find("monitor"); monitor != record.end()) {
    if (!monitor->is_string() || monitor->get_ref<const std::string&>().size() > kMaxMonitorName) {
      return std::nullopt;
    }
    place.monitor = monitor->get<std::string>();
  }
  if (const auto maximised = record.find("maximised"); maximised != record.end()) {
    if (!maximised->is_boolean()) return std::nullopt;
    place.maximised = maximised->get<bool>();
  }
  return place;
}

std::string monitor_of(const PlaceRect& rect, const std::vector<MonitorArea>& monitors) {
  // Integer division: {100,100,801,600} has its middle at (500,400). The first monitor in list
  // order whose bounds hold that point wins.
  const int middle_x = rect.x + rect.width / 2;
  const int middle_y = rect.y + rect.height / 2;
  for (const MonitorArea& monitor : monitors) {
    if (contains_point(monitor.bounds, middle_x, middle_y)) return monitor.name;
  }
  // The comparison is strict, so ties keep the earlier monitor and a monitor with no overlap is
  // never chosen; the result is then an empty string.
  const MonitorArea* most = nullptr;
  for (const MonitorArea& monitor : monitors) {
    if (overlap(rect, monitor.bounds) > (most ? overlap(rect, most->bounds) : 0)) most = &monitor;
  }
  return most ? most->name : std::string();
}

std::optional<WindowPlace> restored_place(const WindowPlace& saved,
                                          const std::vector<MonitorArea>& monitors,
                                          int minimum_width, int minimum_height) {
  if (monitors.empty()) return std::nullopt;
  for (const MonitorArea& monitor : monitors) {
    // An empty saved name never matches. The rectangle must lie wholly inside the work area, not
    // just inside the bounds. The saved place is returned unchanged, maximised flag included.
    if (!saved.monitor.empty() && monitor.name == saved.monitor &&
        contains(monitor.work_area, saved.rect)) {
      return saved;
    }
  }
  // The first monitor stays the target unless some work area overlaps the rectangle by more than
  // zero.
  const MonitorArea* target = &monitors.front();
  std::int64_t most = 0;
  for (const MonitorArea& monitor : monitors) {
    if (const std::int64_t shared = overlap(saved.rect, monitor.work_area); shared > most) {
      most = shared;
      target = &monitor;
    }
  }
  WindowPlace placed = saved;
  const PlaceRect& work = target->work_area;
  // Width and x are fitted apart from height and y. The maximised flag is kept, and the place is
  // relabelled with the target monitor's name.
  fit(placed.rect.x, placed.rect.width, work.x, work.width, minimum_width);
  fit(placed.rect.y, placed.rect.height, work.y, work.height, minimum_height);
  placed.monitor = target->name;
  return placed;
}

std::optional<WindowPlace> load_window_place() {
  // Without a config folder there is nothing to read.
  const auto folder = resolve_config_dir();
  if (!folder) return std::nullopt;
  const auto text = platform::read_whole_file(folder.value() / kWindowPlaceFileName, kMaxFileBytes,
                                              platform::Links::Refuse);
  if (!text) return std::nullopt;
  // A failed read gives nothing; text that was read still has to pass every check in
  // parse_window_place.
  return parse_window_place(text.value());
}

void save_window_place(const WindowPlace& place) {
  const auto folder = resolve_config_dir();
  if (!folder) return;
  (void)platform::replace_file_atomically(folder.value() / kWindowPlaceFileName,
                                          window_place_text(place), platform::Links::Refuse);
}

}  // namespace tuckbox
