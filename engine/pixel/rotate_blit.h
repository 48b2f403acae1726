#pragma once
// The inverse mapping of the rotating blits in 16.16 fixed point, and the part of each
// destination row that it maps inside a source rectangle.
//
// With c = cosine16[angle], s = sine16[angle], f = 1024 / scale (a float), a rotation centre
// (cx, cy) of the source falling on (X, Y), destination pixel (dx, dy) reads the source at
//   u = cx + (c × (dx − X) + s × (dy − Y)) × f / 1024,  v = cy + (−s × (dx − X) + c × (dy − Y)) × f
//   / 1024.
// Start values and steps are truncated 16.16 values held in 64 bits, so that small scales and
// far centres cannot overflow; the rows are cut to the columns that map inside, so the walk
// itself never leaves the source.
#include "platform/types.h"

struct RotWalk {
  i64 u0, v0;      // 16.16 position of destination pixel (0, 0)
  i64 dudx, dvdx;  // step to the next column
  i64 dudy, dvdy;  // step to the next row
};

// False (nothing to draw) when the scale is 0 (it has no inverse) or not a finite number, or the
// angle tables are not built. A negative scale maps the picture a half turn round. Angles wrap at
// 1024.
bool MakeRotWalk(u32 angle, float scale, i64 cx, i64 cy, i64 X, i64 Y, RotWalk* out);
// Whether MakeRotWalk can map a picture at `scale`.
bool IsMappableScale(float scale);

// The columns first..last of destination row y, within [xBegin, xEnd), whose 16.16 source
// position lies inside [uLo, uHi] × [vLo, vHi]; u and v are the position at `first`. Empty when
// first > last.
struct RotSpan {
  i32 first, last;
  i64 u, v;
};
RotSpan SpanOfRow(const RotWalk& w, i32 y, i32 xBegin, i32 xEnd, i64 uLo, i64 uHi, i64 vLo,
                  i64 vHi);

// The spans of successive rows of one walk. An axis whose row start does not move from row to
// row (u without a turn, v of a half turn) is solved once, not per row.
class RotSpans {
 public:
  RotSpans(const RotWalk& w, i32 xBegin, i32 xEnd, i64 uLo, i64 uHi, i64 vLo, i64 vHi);
  RotSpan Row(i32 y);

 private:
  struct Axis {
    i64 lo, hi;
    bool solved = false;
    i64 start = 0, first = 0, last = 0;
  };
  void Solve(Axis& a, i64 start, i64 step) const;
  RotSpan Wide(i32 y) const;

  RotWalk m_walk;
  i32 m_xBegin, m_xEnd;
  Axis m_u, m_v;
  bool m_small = false;  // steps small enough for 64-bit solving
};
