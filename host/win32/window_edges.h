#pragma once
// The resize edges of the frameless main window: pure arithmetic, tested on every platform.
// The web view would take every mouse message over it, so it is kept a few pixels inside the
// client area; the main window gets the mouse in that strip and answers WM_NCHITTEST with the
// edge under the pointer, which gives the system's resize cursors and sizing loop.

#include "host/win32/window_placement.h"

namespace tuckbox::win32 {

// The values are WM_NCHITTEST's own codes (HTCLIENT, HTLEFT, ...).
enum class EdgeHit : int {
  Nowhere = 0,
  Client = 1,
  Left = 10,
  Right = 11,
  Top = 12,
  TopLeft = 13,
  TopRight = 14,
  Bottom = 15,
  BottomLeft = 16,
  BottomRight = 17,
};

struct Point {
  int x = 0;
  int y = 0;
};

// Logical pixels of the resize strip at each edge.
inline constexpr int kResizeBorder = 4;

// What the point (screen coordinates) is over: an edge or corner within `border` pixels of the
// window's outline, else the client area; outside the window nothing. A maximised window has
// no edges.
EdgeHit hit_test_edges(Point point, const Rect& window, int border, bool maximised);

// The part of the client area the web view covers: all of it when maximised, else all but the
// resize strip.
Rect document_area(const Rect& client, int border, bool maximised);

}  // namespace tuckbox::win32
