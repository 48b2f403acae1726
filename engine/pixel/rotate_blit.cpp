// The rotating copies of CDirectDrawSurface, CDIB and CPlane8: a rotated and zoomed copy that
// fills the whole destination, and rotated copies of a rectangle about its centre with the
// transparent colour (and a mask) left out.
#include "engine/pixel/rotate_blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/direct_draw_surface.h"
#include "engine/math_tables.h"
#include "engine/pixel/color_ops.h"
#include "engine/pixel/plane8.h"
#include "engine/surface_lock.h"

namespace {

using i128 = __int128;

constexpr double kLimit = 4611686018427387904.0;  // 2^62: far beyond any picture in 16.16

// Truncates towards zero into 16.16, so 1.5 becomes 98304. The clamp comes before the cast because
// converting a double outside the 64-bit range is undefined.
i64 Trunc16(double value) {
  const double scaled = std::trunc(value * 65536.0);
  return static_cast<i64>(std::clamp(scaled, -kLimit, kLimit));
}

// Integer division in C++ rounds towards zero, so a negative inexact quotient is lowered by one:
// -7 / 2 gives -3 and then -4. b must not be 0.
template <class I>
I FloorDiv(I a, I b) {
  I q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
template <class I>
I CeilDiv(I a, I b) {
  return -FloorDiv(-a, b);
}

// The i with lo ≤ start + i × step ≤ hi, as [first, last].
template <class I>
void Solve(I start, I step, I lo, I hi, I* first, I* last) {
  // Without a step every column has the same position: the range is kept whole or made empty. A
  // later call can only raise first and lower last, so an empty range stays empty.
  if (step == 0) {
    if (lo <= start && start <= hi) return;
    *first = 1, *last = 0;
    return;
  }
  // The bounds are rounded inwards and only narrow the range passed in. With start -100, step 30
  // and 0..99 this gives ceil(100 / 30) = 4 to floor(199 / 30) = 6, positions 20 to 80. A negative
  // step swaps lo and hi, as dividing by it turns the inequality round.
  if (step > 0) {
    *first = std::max(*first, CeilDiv(lo - start, step));
    *last = std::min(*last, FloorDiv(hi - start, step));
  } else {
    *first = std::max(*first, CeilDiv(hi - start, step));
    *last = std::min(*last, FloorDiv(lo - start, step));
  }
}

// The row start base + y × step in 64 bits, when it stays far enough inside them that the
// solving below cannot overflow.
bool RowStart(i64 base, i64 step, i32 y, i64* out) {
  constexpr i64 kFits = i64{1} << 61;
  i64 t;
  return !__builtin_mul_overflow(step, i64{y}, &t) && !__builtin_add_overflow(base, t, out) &&
         *out > -kFits && *out < kFits;
}

}  // namespace

bool IsMappableScale(float scale) { return scale != 0.0f && std::isfinite(scale); }

// Positions are worked out for the pixels (0, 0), (1, 0) and (0, 1), and the steps are their
// differences. With a cosine entry of 1024, a sine entry of 0 and scale 1024, f is 1 and dudx is
// 65536, one source pixel per column; scale 2048 halves it to 32768, which draws the picture twice
// as large.
bool MakeRotWalk(u32 angle, float scale, i64 cx, i64 cy, i64 X, i64 Y, RotWalk* out) {
  const i16* sine = g_MathTables.Sine16();
  const i16* cosine = g_MathTables.Cosine16();
  if (!IsMappableScale(scale) || !sine || !cosine) return false;
  const i64 c = cosine[angle & 1023];
  const i64 s = sine[angle & 1023];
  const float f = 1024.0f / scale;
  // The bracketed products are exact integers; the rest is floating point.
  auto u = [&](i64 dx, i64 dy) {
    return Trunc16(static_cast<double>(cx) +
                   static_cast<double>(c * (dx - X) + s * (dy - Y)) * f * (1.0 / 1024.0));
  };
  auto v = [&](i64 dx, i64 dy) {
    return Trunc16(static_cast<double>(cy) +
                   static_cast<double>(-s * (dx - X) + c * (dy - Y)) * f * (1.0 / 1024.0));
  };
  out->u0 = u(0, 0);
  out->v0 = v(0, 0);
  out->dudx = u(1, 0) - out->u0;
  out->dvdx = v(1, 0) - out->v0;
  out->dudy = u(0, 1) - out->u0;
  out->dvdy = v(0, 1) - out->v0;
  return true;
}

RotSpans::RotSpans(const RotWalk& w, i32 xBegin, i32 xEnd, i64 uLo, i64 uHi, i64 vLo, i64 vHi)
    : m_walk(w), m_xBegin(xBegin), m_xEnd(xEnd), m_u{uLo, uHi}, m_v{vLo, vHi} {
  // With both column steps below 2^31 in size, a step times a 32-bit column stays within 2^62.
  // Larger steps send each row to Wide.
  constexpr i64 kStep = i64{1} << 31;
  m_small = w.dudx > -kStep && w.dudx < kStep && w.dvdx > -kStep && w.dvdx < kStep;
}

void RotSpans::Solve(Axis& a, i64 start, i64 step) const {
  // The start alone tells whether the kept result still holds, because Row passes each axis the
  // same step and the column limits and bounds do not change.
  if (a.solved && a.start == start) return;
  a.solved = true;
  a.start = start;
  a.first = m_xBegin;
  a.last = i64{m_xEnd} - 1;
  ::Solve<i64>(start, step, a.lo, a.hi, &a.first, &a.last);
}

// Each axis gives a range of columns, and the row's span is where the two overlap. A row whose
// steps or start are too large for 64 bits is left to Wide.
RotSpan RotSpans::Row(i32 y) {
  i64 ur, vr;
  if (!m_small || !RowStart(m_walk.u0, m_walk.dudy, y, &ur) ||
      !RowStart(m_walk.v0, m_walk.dvdy, y, &vr)) {
    return Wide(y);
  }
  Solve(m_u, ur, m_walk.dudx);
  Solve(m_v, vr, m_walk.dvdx);
  const i64 first = std::max(m_u.first, m_v.first), last = std::min(m_u.last, m_v.last);
  if (first > last) return RotSpan{1, 0, 0, 0};
  return RotSpan{static_cast<i32>(first), static_cast<i32>(last), ur + first * m_walk.dudx,
                 vr + first * m_walk.dvdx};
}

// Far centres and tiny scales: the same solution in 128 bits.
RotSpan RotSpans::Wide(i32 y) const {
  const i128 ur = i128{m_walk.u0} + i128{y} * m_walk.dudy;
  const i128 vr = i128{m_walk.v0} + i128{y} * m_walk.dvdy;
  i128 first = m_xBegin, last = i128{m_xEnd} - 1;
  ::Solve<i128>(ur, m_walk.dudx, m_u.lo, m_u.hi, &first, &last);
  ::Solve<i128>(vr, m_walk.dvdx, m_v.lo, m_v.hi, &first, &last);
  if (first > last) return RotSpan{1, 0, 0, 0};
  // The casts back to 64 bits lose nothing, because the position at first lies within the 64-bit
  // bounds.
  return RotSpan{static_cast<i32>(first), static_cast<i32>(last),
                 static_cast<i64>(ur + first * m_walk.dudx),
                 static_cast<i64>(vr + first * m_walk.dvdx)};
}

RotSpan SpanOfRow(const RotWalk& w, i32 y, i32 xBegin, i32 xEnd, i64 uLo, i64 uHi, i64 vLo,
                  i64 vHi) {
  return RotSpans(w, xBegin, xEnd, uLo, uHi, vLo, vHi).Row(y);
}

namespace {

// Pixels of one size: the rows and the size of a picture, its place in the source for the
// rectangle blits.
struct RotSource {
  PixelView view;
  i32 sx = 0, sy = 0;  // origin of the rectangle in the picture
  // Inclusive 16.16 limits counted from (sx, sy), not from the picture's corner; CopyPixels adds
  // the origin when it reads.
  i64 uLo, uHi, vLo, vHi;
};

// What the rectangle blits leave out: source pixels of the transparent colour, destination
// pixels whose mask byte is 255.
struct RotFilter {
  bool key = false;
  const CPlane8* mask = nullptr;
};

// B is the pixel size in bytes, so a single pixel's copy has a size fixed at compile time. Pixels
// of d outside the row's span keep their value, and d and s must share one pixel layout, because
// the bytes are copied unconverted.
template <int B>
void CopyPixels(const PixelView& d, i32 y0, i32 y1, i32 x0, i32 x1, const RotWalk& w,
                const RotSource& s, const RotFilter& filter) {
  const bool masked = filter.mask && filter.mask->GetPixels();
  // The last row drawn along a source row, which an enlarged picture repeats row for row.
  struct Drawn {
    const u8* out = nullptr;
    i32 first = 0, last = 0, row = 0;
    i64 u = 0;
  } prev;
  RotSpans spans(w, x0, x1, s.uLo, s.uHi, s.vLo, s.vHi);
  for (i32 y = y0; y < y1; ++y) {
    const RotSpan span = spans.Row(y);
    // The mask is placed on the destination, not on the source; rows and columns beyond its size
    // are drawn unmasked.
    const u8* mrow = masked && y < filter.mask->GetHeight() ? filter.mask->GetRow(y) : nullptr;
    const i32 mwidth = mrow ? filter.mask->GetWidth() : 0;
    u8* out = d.At(span.first, y);
    i64 u = span.u, v = span.v;
    if (w.dvdx == 0 && !filter.key && !mrow && span.first <= span.last) {
      // Rows of the destination along rows of the source (no turn, or a half turn): one source
      // row, and at 100 % one run of bytes.
      const i32 row = s.sy + static_cast<i32>(v >> 16);
      const std::size_t bytes = static_cast<std::size_t>(span.last - span.first + 1) * B;
      const Drawn now{out, span.first, span.last, row, u};
      // The last drawn row is repeated when it covers the same columns from the same source row
      // and start. Views sharing their bits are excluded, as drawing may have changed the source
      // row since. At double size v moves 32768 a row, so rows come in pairs and the second copies
      // the first.
      if (prev.out && d.bits != s.view.bits && prev.first == now.first && prev.last == now.last &&
          prev.row == row && prev.u == u) {
        std::memcpy(out, prev.out, bytes);
      } else if (w.dudx == 65536) {
        // A step of exactly 65536 moves one whole source pixel per column, so the fraction of u
        // does not matter and the run is contiguous.
        std::memcpy(out, s.view.At(s.sx + static_cast<i32>(u >> 16), row), bytes);
      } else {
        const u8* srow = s.view.Row(row) + static_cast<std::ptrdiff_t>(s.sx) * B;
        for (i32 x = span.first; x <= span.last; ++x, out += B, u += w.dudx) {
          std::memcpy(out, srow + (u >> 16) * B, B);
        }
      }
      prev = now;
      continue;
    }
    // A row drawn pixel by pixel may have gaps, so the next row must not copy it.
    prev.out = nullptr;
    for (i32 x = span.first; x <= span.last; ++x, out += B, u += w.dudx, v += w.dvdx) {
      const u8* p = s.view.At(s.sx + static_cast<i32>(u >> 16), s.sy + static_cast<i32>(v >> 16));
      if (filter.key && colorops::IsKey(s.view.format, p)) continue;
      if (mrow && x < mwidth && mrow[x] == 255) continue;
      std::memcpy(out, p, B);
    }
  }
}

void CopyRotated(const PixelView& d, i32 y0, i32 y1, i32 x0, i32 x1, const RotWalk& w,
                 const RotSource& s, const RotFilter& filter) {
  switch (d.bpp) {
    case 1:
      return CopyPixels<1>(d, y0, y1, x0, x1, w, s, filter);
    case 2:
      return CopyPixels<2>(d, y0, y1, x0, x1, w, s, filter);
    case 3:
      return CopyPixels<3>(d, y0, y1, x0, x1, w, s, filter);
    case 4:
      return CopyPixels<4>(d, y0, y1, x0, x1, w, s, filter);
    default:
      return;
  }
}

// The whole source through the mapping into every destination pixel. False: scale refused.
bool RotZoomView(const PixelView& d, const PixelView& s, i32 ox, i32 oy, i32 cx, i32 cy, u32 angle,
                 float scale) {
  RotWalk w;
  if (!MakeRotWalk(angle, scale, cx, cy, i64{ox} + cx, i64{oy} + cy, &w)) return false;
  // The limits end one unit short of the next pixel: a width of 100 gives 6553599, which still
  // shifts down to column 99.
  const RotSource src{s, 0, 0, 0, (i64{s.width} << 16) - 1, 0, (i64{s.height} << 16) - 1};
  CopyRotated(d, 0, d.height, 0, d.width, w, src, RotFilter{});
  return true;
}

// 1 scale below 4, 2 the turned rectangle lies wholly outside, 0 drawn.
u32 RotateView(const PixelView& d, i32 x, i32 y, const PixelView& s, i32 sx, i32 sy, i32 w, i32 h,
               u32 angle, float scale, const CPlane8* mask) {
  // The negated test also refuses a NaN scale.
  if (!(scale >= 4.0f)) return 1;
  const i64 cx = w / 2, cy = h / 2;
  const i64 X = i64{x} + cx, Y = i64{y} + cy;
  // The larger side, scaled and halved, gives a square whose half diagonal serves as the reach at
  // every angle. For 64 x 32 at scale 1024, half is 32 and the radius is trunc(sqrt(2048)) = 45.
  const double half = std::max(std::trunc(w * static_cast<double>(scale) * 0.5 / 1024),
                               std::trunc(h * static_cast<double>(scale) * 0.5 / 1024));
  const double radius = std::min(std::trunc(std::sqrt(2 * half * half)), kLimit / 4);
  const i64 r = static_cast<i64>(radius);
  i64 left = X - r, top = Y - r, right = X + r, bottom = Y + r;
  if (left > d.width || top > d.height || right < 0 || bottom < 0) return 2;
  left = std::max<i64>(left, 0), top = std::max<i64>(top, 0);
  right = std::min<i64>(right, d.width), bottom = std::min<i64>(bottom, d.height);
  RotWalk walk;
  if (!MakeRotWalk(angle, scale, cx, cy, X, Y, &walk)) return 1;
  // Positions are read inside the rectangle and, of it, only what lies inside the source.
  const i64 uFirst = std::max<i64>(0, -i64{sx}), uEnd = std::min<i64>(w, i64{s.width} - sx);
  const i64 vFirst = std::max<i64>(0, -i64{sy}), vEnd = std::min<i64>(h, i64{s.height} - sy);
  // A rectangle reaching past the source is cut: sx = -5, w = 20 and a source width of 12 leave
  // 5..16 of it, which are picture columns 0..11. If nothing is left, that counts as drawn.
  if (uFirst >= uEnd || vFirst >= vEnd) return 0;
  const RotSource src{s, sx, sy, uFirst << 16, (uEnd << 16) - 1, vFirst << 16, (vEnd << 16) - 1};
  CopyRotated(d, static_cast<i32>(top), static_cast<i32>(bottom), static_cast<i32>(left),
              static_cast<i32>(right), walk, src, RotFilter{true, mask});
  return 0;
}

PixelView PlaneView(const CPlane8& p) {
  return PixelView{p.GetPixels(), p.GetWidth(), p.GetHeight(), p.GetWidth(), 0, 1};
}

}  // namespace

// --- CDirectDrawSurface ---------------------------------------------------------------------

u32 CDirectDrawSurface::RotZoomBlt(i32 ox, i32 oy, i32 cx, i32 cy, CDirectDrawSurface* src,
                                   u32 angle, float scale) {
  if (GetPixelFormat() == 0) return CDIB::RotZoomBlt(ox, oy, cx, cy, src, angle, scale);
  if (!IsMappableScale(scale)) return 1;
  AddDirty(0, 0, GetWidth(), GetHeight());
  ScopedSurfaceLock dst(this), source(src);
  const PixelView d = ViewOf(*this, dst.Bits());
  if (!d.bits || !source.Bits() || d.bpp == 0) return 0;
  PixelView s = ViewOf(*src, source.Bits());
  // The source is read with the destination's format and pixel size, as the pixels are copied
  // without conversion; both surfaces must therefore hold the same layout.
  s.format = d.format, s.bpp = d.bpp;
  return RotZoomView(d, s, ox, oy, cx, cy, angle, scale) ? 0 : 1;
}

u32 CDirectDrawSurface::RotateBlt(i32 x, i32 y, CDirectDrawSurface* src, i32 sx, i32 sy, i32 w,
                                  i32 h, u32 angle, float scale) {
  return RotateMaskedBlt(x, y, src, sx, sy, w, h, angle, scale, nullptr);
}

u32 CDirectDrawSurface::RotateMaskedBlt(i32 x, i32 y, CDirectDrawSurface* src, i32 sx, i32 sy,
                                        i32 w, i32 h, u32 angle, float scale, CPlane8* mask) {
  if (GetPixelFormat() == 0)
    return CDIB::RotateMaskedBlt(x, y, src, sx, sy, w, h, angle, scale, mask);
  if (!(scale >= 4.0f)) return 1;
  ScopedSurfaceLock dst(this), source(src);
  const PixelView d = ViewOf(*this, dst.Bits());
  if (!d.bits || !source.Bits() || d.bpp == 0) return 0;
  PixelView s = ViewOf(*src, source.Bits());
  s.format = d.format, s.bpp = d.bpp;
  return RotateView(d, x, y, s, sx, sy, w, h, angle, scale, mask);
}

// --- CDIB ------------------------------------------------------------------------------------

u32 CDIB::RotZoomBlt(i32 ox, i32 oy, i32 cx, i32 cy, CDIB* src, u32 angle, float scale) {
  if (!IsMappableScale(scale)) return 1;
  if (!m_pBits || !src || !src->m_pBits) return 0;
  return RotZoomView(ViewOf(*this), ViewOf(*src), ox, oy, cx, cy, angle, scale) ? 0 : 1;
}

u32 CDIB::RotateBlt(i32 x, i32 y, CDIB* src, i32 sx, i32 sy, i32 w, i32 h, u32 angle, float scale) {
  return RotateMaskedBlt(x, y, src, sx, sy, w, h, angle, scale, nullptr);
}

u32 CDIB::RotateMaskedBlt(i32 x, i32 y, CDIB* src, i32 sx, i32 sy, i32 w, i32 h, u32 angle,
                          float scale, CPlane8* mask) {
  // The scale is judged before the pixels, so one below 4 returns 1 even for an empty picture.
  if (!(scale >= 4.0f)) return 1;
  if (!m_pBits || !src || !src->m_pBits) return 0;
  return RotateView(ViewOf(*this), x, y, ViewOf(*src), sx, sy, w, h, angle, scale, mask);
}

// --- CPlane8 ---------------------------------------------------------------------------------

u32 CPlane8::RotateBlt(i32 ox, i32 oy, i32 cx, i32 cy, CPlane8* src, u32 angle, float scale) {
  // Bytes whose mapped position falls outside the source keep their old value, so a caller that
  // wants them cleared fills the plane first.
  if (!IsMappableScale(scale)) return 1;
  if (!m_pPixels || !src || !src->m_pPixels) return 0;
  return RotZoomView(PlaneView(*this), PlaneView(*src), ox, oy, cx, cy, angle, scale) ? 0 : 1;
}
