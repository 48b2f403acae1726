#pragma once
// Line clipping to an inclusive window with four-bit outcodes (1 left of it, 2 right, 4 above,
// 8 below) and the Bresenham walk of the lit lines of the image classes.
#include "platform/types.h"

// Moves the endpoints onto the window (left, top, right, bottom inclusive): 0 when both were
// inside, 1 when clipped, -1 when nothing is left.
i32 ClipLine(i32& x0, i32& y0, i32& x1, i32& y1, i32 left, i32 top, i32 right, i32 bottom);
// The point where the line from (x0, y0) through (x1, y1) crosses the first of the edges named
// by `code` (left, right, top, bottom in that order) inside the window: 0 and (x, y), or -1.
i32 ClipLineEdge(i32 code, i32 x0, i32 y0, i32 x1, i32 y1, i32* x, i32* y, i32 left, i32 top,
                 i32 right, i32 bottom);
i32 LineOutCode(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom);

// Calls plot(x, y) for every point of the line, both endpoints included.
template <class Plot>
void WalkLine(i32 x0, i32 y0, i32 x1, i32 y1, Plot plot) {
  const i64 dx = x1 > x0 ? i64{x1} - x0 : i64{x0} - x1;
  const i64 dy = y1 > y0 ? i64{y1} - y0 : i64{y0} - y1;
  const i32 sx = x1 > x0 ? 1 : -1;
  const i32 sy = y1 > y0 ? 1 : -1;
  i32 x = x0, y = y0;
  if (dx < dy) {
    i64 error = -dy;
    for (i64 k = 0; k <= dy; ++k) {
      plot(x, y);
      error += 2 * dx;
      y += sy;
      if (error >= 0) {
        x += sx;
        error -= 2 * dy;
      }
    }
  } else {
    i64 error = -dx;
    for (i64 k = 0; k <= dx; ++k) {
      plot(x, y);
      error += 2 * dy;
      x += sx;
      if (error >= 0) {
        y += sy;
        error -= 2 * dx;
      }
    }
  }
}
