// The lit one-pixel lines of CDirectDrawSurface and CDIB (the rain effect): their clipping, and
// the DIB's walk; a surface's walk is in line_kernel.cpp.
#include "engine/pixel/line_ops.h"

#include "engine/pixel/color_ops.h"
#include "engine/pixel/line_kernel.h"
#include "engine/direct_draw_surface.h"
#include "engine/surface_lock.h"

// Left/right and top/bottom are tested separately, so a point off a corner carries two bits: with
// a window of 0..9 both ways, (-3, 12) gives 1 | 8 = 9.
i32 LineOutCode(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  i32 code = 0;
  if (x < left) code |= 1;
  if (x > right) code |= 2;
  if (y < top) code |= 4;
  if (y > bottom) code |= 8;
  return code;
}

// The products are taken in 64 bits: far endpoints would overflow 32-bit coordinates.
i32 ClipLineEdge(i32 code, i32 x0, i32 y0, i32 x1, i32 y1, i32* x, i32* y, i32 left, i32 top,
                 i32 right, i32 bottom) {
  const i32 vertical[2] = {left, right};
  for (int k = 0; k < 2; ++k) {
    // A line without extent along this axis cannot cross the edge, and the test also keeps the
    // division below from dividing by zero.
    if (!(code & (1 << k)) || x1 == x0) continue;
    const i64 edge = vertical[k];
    const i64 cy = y0 + ((i64{y1} - y0) * (edge - x0)) / (i64{x1} - x0);
    // The edge counts only if it is met within the window's rows; otherwise the horizontal edges
    // get their turn. From (-4, 0) to (4, 8), edge 0 is met at cy = 0 + 8 * 4 / 8 = 4.
    if (top <= cy && cy <= bottom) {
      *x = static_cast<i32>(edge);
      *y = static_cast<i32>(cy);
      return 0;
    }
  }
  const i32 horizontal[2] = {top, bottom};
  for (int k = 0; k < 2; ++k) {
    if (!(code & (4 << k)) || y1 == y0) continue;
    const i64 edge = horizontal[k];
    const i64 cx = x0 + ((i64{x1} - x0) * (edge - y0)) / (i64{y1} - y0);
    if (left <= cx && cx <= right) {
      *x = static_cast<i32>(cx);
      *y = static_cast<i32>(edge);
      return 0;
    }
  }
  return -1;
}

i32 ClipLine(i32& x0, i32& y0, i32& x1, i32& y1, i32 left, i32 top, i32 right, i32 bottom) {
  const i32 code0 = LineOutCode(x0, y0, left, top, right, bottom);
  const i32 code1 = LineOutCode(x1, y1, left, top, right, bottom);
  if ((code0 | code1) == 0) return 0;
  // A shared bit puts both ends beyond the same edge, so no point between them can be inside.
  if (code0 & code1) return -1;
  // The results go into copies, so the caller's endpoints stay as they were when -1 is returned.
  i32 nx0 = x0, ny0 = y0, nx1 = x1, ny1 = y1;
  if (code0 && ClipLineEdge(code0, x0, y0, x1, y1, &nx0, &ny0, left, top, right, bottom) != 0) {
    return -1;
  }
  if (code1 && ClipLineEdge(code1, nx0, ny0, x1, y1, &nx1, &ny1, left, top, right, bottom) != 0) {
    return -1;
  }
  x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
  return 1;
}

namespace {

// The mask byte at (x, y), or `outside` where the mask has no pixels or does not reach.
u8 MaskAt(const CPlane8* mask, i32 x, i32 y, u8 outside) {
  // x and y must not be negative, as only the far sides are tested; lines clipped to a window
  // starting at 0 keep to that.
  if (!mask || !mask->GetPixels() || x >= mask->GetWidth() || y >= mask->GetHeight()) {
    return outside;
  }
  return mask->GetRow(y)[x];
}

}  // namespace

u32 CDirectDrawSurface::DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level) {
  return DrawMaskedLine(x0, y0, x1, y1, level, &GetAlphaPlane());
}

u32 CDirectDrawSurface::DrawMaskedLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level, CPlane8* mask) {
  // Format 0 takes the DIB walk, which spares only points with a mask byte of 255; LightLine
  // spares every non-zero one.
  if (GetPixelFormat() == 0) {
    CDIB::DrawMaskedLine(x0, y0, x1, y1, level, mask);
    return 0;
  }
  ScopedSurfaceLock lock(this);
  if (!lock.Bits()) return 1;
  const PixelView v = ViewOf(*this, lock.Bits());
  if (v.bpp == 0) return 0;
  // Clipping has to come first, because the walk writes its pixels without a bounds test.
  if (ClipLine(x0, y0, x1, y1, 0, 0, v.width - 1, v.height - 1) < 0) return 0;
  LightLine(v, x0, y0, x1, y1, level, mask);
  return 0;
}

void CDIB::PlotLight(i32 x, i32 y, u8 level) {
  colorops::PlotLight(plat::kFormatDib, m_ppRows[y] + 3 * x, level);
}

void CDIB::PlotLightMasked(i32 x, i32 y, u8 level, CPlane8* mask) {
  if (MaskAt(mask, x, y, 0) != 255) PlotLight(x, y, level);
}

void CDIB::DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level) {
  DrawMaskedLine(x0, y0, x1, y1, level, &m_AlphaPlane);
}

void CDIB::DrawMaskedLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level, CPlane8* mask) {
  if (!m_pBits) return;
  if (ClipLine(x0, y0, x1, y1, 0, 0, m_nWidth - 1, m_nHeight - 1) < 0) return;
  WalkLine(x0, y0, x1, y1, [&](i32 x, i32 y) { PlotLightMasked(x, y, level, mask); });
}
