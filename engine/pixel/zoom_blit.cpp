// The zoomed copy through the source's alpha plane with bilinear sampling (the zoomed layers and
// message windows): CDirectDrawSurface::ZoomAlphaBlt, its CDIB twin and the row kernels.
#include "engine/pixel/zoom_blit.h"

#include <algorithm>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/pixel/blend_tables.h"
#include "engine/pixel/blit_kernels.h"
#include "engine/pixel/unaligned.h"
#include "engine/surface_lock.h"

namespace zoom {

u8 Sample(u8 fx, u8 fy, u8 p00, u8 p01, u8 p10, u8 p11, const u8* t) {
  const u32 s0 = t[p00 * 256 + (255 - fx)] + t[p01 * 256 + fx];
  const u32 s1 = t[p10 * 256 + (255 - fx)] + t[p11 * 256 + fx];
  return static_cast<u8>(t[s0 * 256 + (255 - fy)] + t[s1 * 256 + fy]);
}

namespace {

using unaligned::Load16;
using unaligned::Store16;

void GainAlpha(u8* a, u32 add) {
  if (a) *a = static_cast<u8>(std::min<u32>(255, *a + add));
}

// 888, 8888 and the DIB: the pixel's own alpha decides; each colour byte sampled through the
// table, the alpha sampled from (a, a, below, below right).
void BlendBytes(const Row& r, int bpp) {
  for (i32 i = 0; i < r.n; ++i) {
    const i32 q = r.q[i];
    const u8 a = r.alpha0[q];
    if (a == 0) continue;
    const u8 fx = r.fx[i];
    const u8 alpha = Sample(fx, r.fy, a, a, r.alpha1[q], r.alpha1[q + 1], g_BlendMul8.data());
    const u8* p0 = r.row0 + q * bpp;
    const u8* p1 = r.row1 + q * bpp;
    u8* d = r.dst + i * bpp;
    for (int k = 0; k < 3; ++k) {
      const u8 s = Sample(fx, r.fy, p0[k], p0[bpp + k], p1[k], p1[bpp + k], g_BlendMul8.data());
      d[k] = static_cast<u8>(BlendInv(d[k], alpha) + BlendMul(s, alpha));
    }
    GainAlpha(r.dstAlpha ? r.dstAlpha + i : nullptr, alpha);
  }
}

// ((q − p) × t + (p + 1) × 255) >> 8 with an arithmetic shift.
i32 Lerp(i32 p, i32 q, i32 t) { return ((q - p) * t + (p + 1) * 255) >> 8; }

// 565: skipped only when all four alphas are 0; fields interpolated in place with Lerp.
void Blend565(const Row& r) {
  for (i32 i = 0; i < r.n; ++i) {
    const i32 q = r.q[i];
    const u8 a00 = r.alpha0[q], a01 = r.alpha0[q + 1], a10 = r.alpha1[q], a11 = r.alpha1[q + 1];
    if ((a00 | a01 | a10 | a11) == 0) continue;
    const i32 fx = r.fx[i], fy = r.fy;
    const u8 top = static_cast<u8>(Lerp(a00, a01, fx));
    const u8 bottom = static_cast<u8>(Lerp(a10, a11, fx));
    const u8 alpha = static_cast<u8>(Lerp(top, bottom, fy));
    const i32 p00 = Load16(r.row0 + 2 * q), p01 = Load16(r.row0 + 2 * q + 2);
    const i32 p10 = Load16(r.row1 + 2 * q), p11 = Load16(r.row1 + 2 * q + 2);
    const i32 d = Load16(r.dst + 2 * i);
    u32 out = 0;
    for (i32 m : {0xF800, 0x07E0, 0x001F}) {
      const i32 s = Lerp(Lerp(p00 & m, p01 & m, fx), Lerp(p10 & m, p11 & m, fx), fy);
      out |= static_cast<u32>(Lerp(d & m, s, alpha) & m);
    }
    Store16(r.dst + 2 * i, out);
    GainAlpha(r.dstAlpha ? r.dstAlpha + i : nullptr, alpha);
  }
}

// 555: the pixel's own alpha decides; the alpha through the table, the fields in place with
// weights 255 − f and f.
void Blend555(const Row& r) {
  for (i32 i = 0; i < r.n; ++i) {
    const i32 q = r.q[i];
    if (r.alpha0[q] == 0) continue;
    const u32 fx = r.fx[i], fy = r.fy;
    const u32 alpha = Sample(static_cast<u8>(fx), r.fy, r.alpha0[q], r.alpha0[q + 1], r.alpha1[q],
                             r.alpha1[q + 1], g_BlendMul8.data());
    const u32 p00 = Load16(r.row0 + 2 * q), p01 = Load16(r.row0 + 2 * q + 2);
    const u32 p10 = Load16(r.row1 + 2 * q), p11 = Load16(r.row1 + 2 * q + 2);
    const u32 d = Load16(r.dst + 2 * i);
    u32 out = 0;
    for (u32 m : {0x7C00u, 0x03E0u, 0x001Fu}) {
      const u32 top = ((p00 & m) * (255 - fx) + (p01 & m) * fx) >> 8;
      const u32 bottom = ((p10 & m) * (255 - fx) + (p11 & m) * fx) >> 8;
      const u32 s = (top * (255 - fy) + bottom * fy) >> 8;
      out |= ((s * alpha + (d & m) * (255 - alpha)) >> 8) & m;
    }
    Store16(r.dst + 2 * i, out);
    GainAlpha(r.dstAlpha ? r.dstAlpha + i : nullptr, alpha);
  }
}

}  // namespace

namespace ref {

void Blend(const Row& r) {
  switch (r.format) {
    case plat::kFormat565:
      return Blend565(r);
    case plat::kFormat555:
      return Blend555(r);
    case plat::kFormat8888:
      return BlendBytes(r, 4);
    case plat::kFormat888:
    case plat::kFormatDib:
      return BlendBytes(r, 3);
    default:
      return;
  }
}

}  // namespace ref

void Blend(const Row& r) {
  const int bpp = plat::BytesPerPixel(r.format);
  if (bpp >= 3) return blit::Widest(avx2::Blend, sse2::Blend, ref::Blend)(r);
  if (bpp == 2 && blit::GetVectorLevel() >= 2 && r.srcWidth >= 4) return avx2::Blend16(r);
  ref::Blend(r);
}

}  // namespace zoom

namespace {

// 1 zoomed width 0, 2 zoomed height 0, 3 nothing left, 1 no destination pixels, 2 no source
// pixels, 0 drawn. The sizes are taken in 64 bits, and a scale of 0 or below is refused.
u32 ZoomView(const PixelView& d, CPlane8& dstAlpha, i32 x, i32 y, const PixelView& s,
             CPlane8& srcAlpha, i32 scale) {
  const i64 zw = i64{s.width} * scale / 1024;
  const i64 zh = i64{s.height} * scale / 1024;
  if (zw <= 0) return 1;
  if (zh <= 0) return 2;
  const u64 du = (static_cast<u64>(s.width) << 16) / static_cast<u64>(zw);
  const u64 dv = (static_cast<u64>(s.height) << 16) / static_cast<u64>(zh);
  const i32 w = static_cast<i32>(std::min<i64>(zw, INT32_MAX));
  const i32 h = static_cast<i32>(std::min<i64>(zh, INT32_MAX));
  BltClip c = MakeBltClip(x, y, w, h, d.width, d.height, 0, 0, w, h);
  if (!ClipBltRecord(c)) return 3;
  if (!d.bits) return 1;
  if (!s.bits || !srcAlpha.GetPixels() || srcAlpha.GetWidth() < s.width ||
      srcAlpha.GetHeight() < s.height) {
    return 2;
  }
  const i32 n = c.outWidth;
  std::vector<i32> column(n);
  std::vector<u8> fraction(n);
  for (i32 i = 0; i < n; ++i) {
    const u64 u = static_cast<u64>(c.outSrcX + i) * du;
    column[i] = static_cast<i32>(u >> 16);
    fraction[i] = static_cast<u8>((u >> 8) & 0xFF);
  }
  // Row r + 1 of the last row is the first spare row below the picture (zero, like the padding
  // at the end of each row), in the pixels and in the plane alike.
  const u8* alpha = srcAlpha.GetPixels();
  const bool hasDstAlpha = dstAlpha.GetPixels() && dstAlpha.GetWidth() >= c.outDstX + n &&
                           dstAlpha.GetHeight() >= c.outDstY + c.outHeight;
  for (i32 j = 0; j < c.outHeight; ++j) {
    const u64 v = static_cast<u64>(c.outSrcY + j) * dv;
    const i32 r = static_cast<i32>(v >> 16);
    const std::size_t arow = static_cast<std::size_t>(r) * srcAlpha.GetWidth();
    zoom::Blend(zoom::Row{d.format, d.At(c.outDstX, c.outDstY + j),
                          hasDstAlpha ? dstAlpha.GetRow(c.outDstY + j) + c.outDstX : nullptr,
                          s.Row(r), s.Row(r + 1), alpha + arow, alpha + arow + srcAlpha.GetWidth(),
                          column.data(), fraction.data(), static_cast<u8>((v >> 8) & 0xFF), n,
                          s.width});
  }
  return 0;
}

}  // namespace

void CDirectDrawSurface::SampleBilinear(u8* out, u8 fx, u8 fy, u8 p00, u8 p01, u8 p10, u8 p11,
                                        const u8* table) {
  *out = zoom::Sample(fx, fy, p00, p01, p10, p11, table);
}

u32 CDirectDrawSurface::ZoomAlphaBlt(i32 x, i32 y, CDirectDrawSurface* src, i32 scale) {
  if (GetPixelFormat() == 0) return CDIB::ZoomAlphaBlt(x, y, src, scale);
  ScopedSurfaceLock dst(this), source(src);
  const PixelView d = ViewOf(*this, dst.Bits());
  if (d.bpp == 0) return 0;
  PixelView s = src ? ViewOf(*src, source.Bits()) : PixelView{};
  s.format = d.format, s.bpp = d.bpp;
  CPlane8 none;
  return ZoomView(d, GetAlphaPlane(), x, y, s, src ? src->GetAlphaPlane() : none, scale);
}

u32 CDIB::ZoomAlphaBlt(i32 x, i32 y, CDIB* src, i32 scale) {
  CPlane8 none;
  return ZoomView(ViewOf(*this), m_AlphaPlane, x, y, src ? ViewOf(*src) : PixelView{},
                  src ? src->m_AlphaPlane : none, scale);
}
