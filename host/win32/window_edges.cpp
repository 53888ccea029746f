/*
 * Maps a screen point to WM_NCHITTEST edge codes for a window's outline, and insets the client
 * area by the same border for the web view; a maximised window or a non-positive border has no
 * edges.
 */
#include "host/win32/window_edges.h"

#include <algorithm>

namespace tuckbox::win32 {

EdgeHit hit_test_edges(Point point, const Rect& window, int border, bool maximised) {
  if (point.x < window.left || point.x >= window.right || point.y < window.top ||
      point.y >= window.bottom) {
    return EdgeHit::Nowhere;
  }
  if (maximised || border <= 0) return EdgeHit::Client;
  const bool left = point.x < window.left + border;
  // Left wins over right and top over bottom, so a window narrower than twice the border has no
  // right strip; with window {0,0,100,100} and border 4, point (2,98) gives BottomLeft.
  const bool right = !left && point.x >= window.right - border;
  const bool top = point.y < window.top + border;
  const bool bottom = !top && point.y >= window.bottom - border;
  if (top) return left ? EdgeHit::TopLeft : right ? EdgeHit::TopRight : EdgeHit::Top;
  if (bottom) return left ? EdgeHit::BottomLeft : right ? EdgeHit::BottomRight : EdgeHit::Bottom;
  if (left) return EdgeHit::Left;
  if (right) return EdgeHit::Right;
  return EdgeHit::Client;
}

Rect document_area(const Rect& client, int border, bool maximised) {
  if (maximised || border <= 0) return client;
  // A window squeezed below twice the border still gets an empty, not an inverted, area.
  const int inset_x = std::min(border, client.width() / 2);
  const int inset_y = std::min(border, client.height() / 2);
  return {client.left + inset_x, client.top + inset_y, client.right - inset_x,
          client.bottom - inset_y};
}

}  // namespace tuckbox::win32
