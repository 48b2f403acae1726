#pragma once
// What the distorting transitions share: the source and the target locked, seen in their own
// pixel formats, the target marked dirty first, and the kernel chosen by the bytes per pixel
// (2 for 555 and 565, 3 for 888 and the DIB mode, 4 for 8888).
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/surface_lock.h"

// Locks both pictures for the kernel `run(view of source, view of target)`, instantiated for the
// pixel size as Bytes<B>. Nothing runs when either has no pixels or their formats differ.
template <int B>
struct Bytes {
  static constexpr int value = B;
};

template <class Run>
void RunPixelKernel(CDirectDrawSurface* source, CDirectDrawSurface* target, Run run) {
  if (!source || !target) return;
  target->AddDirty(0, 0, target->GetWidth(), target->GetHeight());
  ScopedSurfaceLock s(source), t(target);
  if (!s.Bits() || !t.Bits()) return;
  const PixelView sv = ViewOf(*source, s.Bits()), tv = ViewOf(*target, t.Bits());
  if (sv.bpp != tv.bpp) return;
  switch (tv.bpp) {
    case 2:
      return run(Bytes<2>{}, sv, tv);
    case 3:
      return run(Bytes<3>{}, sv, tv);
    case 4:
      return run(Bytes<4>{}, sv, tv);
    default:
      return;
  }
}

// A 2 × 2 block of B-byte pixels from (sx, sy) of `s` to (x, y) of `t`.
template <int B>
inline void CopyBlock(const PixelView& s, i32 sx, i32 sy, const PixelView& t, i32 x, i32 y) {
  std::memcpy(t.At(x, y), s.At(sx, sy), 2 * B);
  std::memcpy(t.At(x, y + 1), s.At(sx, sy + 1), 2 * B);
}

// The map of f(distance from the screen's centre) at the top-left pixel of each 2 × 2 block, in
// rows of w / 2 blocks: the ripples and the whirl move whole blocks and read no other pixel's.
template <class F>
std::vector<i32> BlockDistanceMap(i32 w, i32 h, F f) {
  const i32 columns = w / 2, rows = h / 2;
  std::vector<i32> map(static_cast<std::size_t>(columns) * rows);
  for (i32 j = 0; j < rows; ++j) {
    for (i32 i = 0; i < columns; ++i) {
      const double dx = 2 * i - w / 2, dy = 2 * j - h / 2;
      map[static_cast<std::size_t>(j) * columns + i] = f(std::sqrt(dx * dx + dy * dy));
    }
  }
  return map;
}
