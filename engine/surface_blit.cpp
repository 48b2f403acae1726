// Copy, alpha and cross-fade blits of CDirectDrawSurface and their twins on 24-bit CDIBs. The
// pixel work is in blit_kernels; here are the clipping, locking and choice of rules.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/pixel/blend_tables.h"
#include "engine/pixel/blit_kernels.h"
#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"

namespace {

// Pixel pointers taken with Lock and given back with Unlock on every path.
class LockedPixels {
 public:
  // The surface must not be null, but Lock may give null pixels: test Bits() before use. Unlock is
  // called in that case too.
  explicit LockedPixels(CDirectDrawSurface* s) : m_surface(s), m_bits(s->Lock()) {}
  ~LockedPixels() { m_surface->Unlock(); }
  // A copy would unlock the same surface a second time.
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;
  u8* Bits() const { return m_bits; }

 private:
  CDirectDrawSurface* m_surface;
  u8* m_bits;
};

// Address of pixel (x, y): with a pitch of 1920 and 3 bytes a pixel, (10, 2) lies 2 × 1920 + 10 ×
// 3 = 3870 bytes in. y is widened before the multiplication so that the product is not limited to
// 32 bits on a 64-bit build.
blit::Plane At(u8* bits, i32 pitch, i32 x, i32 y, int bpp) {
  return blit::Plane{bits + static_cast<std::ptrdiff_t>(y) * pitch + x * bpp, pitch};
}
blit::ConstPlane AtConst(const u8* bits, i32 pitch, i32 x, i32 y, int bpp) {
  return blit::ConstPlane{bits + static_cast<std::ptrdiff_t>(y) * pitch + x * bpp, pitch};
}

// A source rectangle read from the picture that is also being written: copied aside first, so
// that overlapping rows and columns are read before they are overwritten.
class StagedSource {
 public:
  // When no copy is needed the plane just refers to the caller's pixels, which must then stay
  // locked while it is used.
  StagedSource(blit::ConstPlane src, i32 w, i32 h, int bpp, bool needed) : m_plane(src) {
    if (!needed) return;
    const i32 row = w * bpp;
    m_copy.resize(static_cast<std::size_t>(row) * h);
    for (i32 j = 0; j < h; ++j)
      std::memcpy(m_copy.data() + static_cast<std::size_t>(j) * row, src.Row(j), row);
    // The copy is packed, so its pitch is the row length and not the picture's. The plane points
    // into m_copy, so this object has to outlive the blit that reads it.
    m_plane = blit::ConstPlane{m_copy.data(), row};
  }
  blit::ConstPlane Plane() const { return m_plane; }

 private:
  std::vector<u8> m_copy;
  blit::ConstPlane m_plane;
};

void ZeroRect(i32 out[4]) { std::memset(out, 0, 4 * sizeof(i32)); }

// Mode 0 copies every pixel and any other value goes to the keyed copy; callers take mode 2
// (alpha) out beforehand.
void CopyOrKey(u32 format, blit::Plane dst, blit::ConstPlane src, i32 w, i32 h, i32 mode) {
  if (mode == 0) {
    blit::CopyRect(format, dst, src, w, h);
  } else {
    blit::KeyRect(format, dst, src, w, h);
  }
}

// The GDI cross-fade with MMX keeps the destination at level 0 and copies the second picture at
// 255 in whole groups; at any other level every group is mixed.
blit::Rule CdibBlendRule(u8 level) {
  if (!g_MMX) return blit::Rule::kTable;
  return (level == 0 || level == 255) ? blit::Rule::kMmxShortcut : blit::Rule::kMmx;
}

// Alpha holds one byte a pixel with no padding, so the plane's width is also its pitch.
blit::ConstPlane AlphaRows(CPlane8& plane, i32 x, i32 y) {
  return blit::ConstPlane{plane.GetRow(y) + x, plane.GetWidth()};
}

}  // namespace

// --- CDirectDrawSurface ---------------------------------------------------------------------

u32 CDirectDrawSurface::Blt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx, i32 sy,
                            i32 mode) {
  // Format 0 means the picture is handled as a plain DIB by the base class, here and in the
  // methods below. CDIB::Blt reports nothing, so the answer is 0 even if it drew nothing.
  if (m_dwPixelFormat == 0) {
    CDIB::Blt(x, y, w, h, src, sx, sy, mode);
    return 0;
  }
  if (!m_lpDDS || !src || !src->m_lpDDS) return 3;
  BltClip c =
      MakeBltClip(x, y, w, h, GetWidth(), GetHeight(), sx, sy, src->GetWidth(), src->GetHeight());
  {
    // The inner block ends the locks before AddDirty and InnerAlphaBlt run; the latter takes its
    // own.
    LockedPixels dst(this), source(src);
    if (!dst.Bits() || !source.Bits()) return 1;
    if (!ClipBlt(c)) return 1;
    // Mode 2 uses this block just for the pixel check and the clipping; its drawing comes after
    // the unlock.
    if (mode != 2) {
      const int bpp = blit::KernelBytes(m_dwPixelFormat);
      if (bpp != 0) {
        // A copy aside is made just for a blit within one surface, where source and destination
        // may overlap.
        StagedSource staged(AtConst(source.Bits(), src->GetPitch(), c.outSrcX, c.outSrcY, bpp),
                            c.outWidth, c.outHeight, bpp, src == this);
        CopyOrKey(m_dwPixelFormat, At(dst.Bits(), GetPitch(), c.outDstX, c.outDstY, bpp),
                  staged.Plane(), c.outWidth, c.outHeight, mode);
      }
    }
  }
  AddDirty(c.outDstX, c.outDstY, c.outDstX + c.outWidth, c.outDstY + c.outHeight);
  if (mode == 2) {
    // Hands over the clipped rectangle, because InnerAlphaBlt does no clipping of its own.
    InnerAlphaBlt(c.outDstX, c.outDstY, c.outWidth, c.outHeight, src, c.outSrcX, c.outSrcY);
  }
  return 0;
}

// Mixes src over this surface by src's alpha plane. The rectangle must already lie inside both
// pictures. Missing pixels or a missing alpha plane draw nothing and still return 0.
u32 CDirectDrawSurface::InnerAlphaBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx,
                                      i32 sy) {
  if (m_dwPixelFormat == 0) {
    CDIB::AlphaBlt(x, y, w, h, src, sx, sy);
    return 0;
  }
  // Tested before locking; the mix reads the destination in place and has no staged copy for a
  // source that is the same picture.
  if (src == this) return 4;
  LockedPixels dst(this), source(src);
  CPlane8& alpha = src->GetAlphaPlane();
  if (!dst.Bits() || !source.Bits() || !alpha.GetPixels()) return 0;
  const int bpp = blit::KernelBytes(m_dwPixelFormat);
  if (bpp == 0) {
    g_ErrorLog.Write(
        g_MMX ? "CDirectDrawSurface::InnerAlphaBlt(MMX on)で謎のピクセルフォーマットが…"
              : "CDirectDrawSurface::InnerAlphaBlt(MMX off)で謎のピクセルフォーマットが…");
    return 0;
  }
  const blit::Plane d = At(dst.Bits(), GetPitch(), x, y, bpp);
  // The destination is also the first input. The weights come from the alpha plane, so the
  // constant level is 0; BlendBlt does the reverse, with a null plane and a level.
  blit::Mix(blit::MixRect{m_dwPixelFormat, d, blit::ConstPlane{d.base, d.pitch},
                          AtConst(source.Bits(), src->GetPitch(), sx, sy, bpp),
                          AlphaRows(alpha, sx, sy), 0, w, h,
                          g_MMX ? blit::Rule::kMmxShortcut : blit::Rule::kTable, 8, true});
  return 0;
}

// Cross-fades from `first` to `second` and returns `out`, the rectangle that was mixed. It stays
// zero when nothing was mixed, which includes both end levels: 0 leaves the destination as it is
// and 255 is a plain Blt.
i32* CDirectDrawSurface::BlendBlt(i32 out[4], CDirectDrawSurface* first, i32 x, i32 y, i32 w, i32 h,
                                  CDirectDrawSurface* second, i32 sx, i32 sy, u8 level) {
  if (m_dwPixelFormat == 0) return CDIB::BlendBlt(out, first, x, y, w, h, second, sx, sy, level);
  ZeroRect(out);
  if (level == 0) return out;
  if (level == 255) {
    // Runs before this method takes its locks, and Blt records the dirty area itself, so a zero
    // `out` does not mean that nothing changed.
    Blt(x, y, w, h, second, sx, sy, 0);
    return out;
  }
  LockedPixels dst(this), one(first), two(second);
  if (!dst.Bits() || !one.Bits() || !two.Bits()) return out;
  // Clipped against the destination and `second`. `first` is read at the destination's coordinates
  // and takes no part in the clipping, so it must cover the clipped rectangle.
  BltClip c = MakeBltClip(x, y, w, h, GetWidth(), GetHeight(), sx, sy, second->GetWidth(),
                          second->GetHeight());
  const int bpp = blit::KernelBytes(m_dwPixelFormat);
  if (!ClipBlt(c) || bpp == 0) return out;
  // `second` is read at an offset from where the result goes, so it needs staging if it is this
  // surface. `first` is read at the very pixels being written and needs none.
  StagedSource b(AtConst(two.Bits(), second->GetPitch(), c.outSrcX, c.outSrcY, bpp), c.outWidth,
                 c.outHeight, bpp, second == this);
  blit::Mix(blit::MixRect{m_dwPixelFormat, At(dst.Bits(), GetPitch(), c.outDstX, c.outDstY, bpp),
                          AtConst(one.Bits(), first->GetPitch(), c.outDstX, c.outDstY, bpp),
                          b.Plane(), blit::ConstPlane{nullptr, 0}, level, c.outWidth, c.outHeight,
                          g_MMX ? blit::Rule::kMmx : blit::Rule::kTable, 8, false});
  out[0] = c.outDstX;
  out[1] = c.outDstY;
  out[2] = c.outDstX + c.outWidth;
  out[3] = c.outDstY + c.outHeight;
  AddDirty(out[0], out[1], out[2], out[3]);
  return out;
}

// Mixes a and b pixel by pixel, with one weight byte per pixel in `map`. Both surfaces must be
// non-null, as they are locked before any test.
u32 CDirectDrawSurface::MaskBlend(CDirectDrawSurface* a, CDirectDrawSurface* b, const u8* map) {
  if (m_dwPixelFormat == 0) {
    CDIB::MaskBlend(a, b, map);
    return 0;
  }
  LockedPixels dst(this), pa(a), pb(b);
  const int bpp = blit::KernelBytes(m_dwPixelFormat);
  if (!dst.Bits() || !pa.Bits() || !pb.Bits() || !map || bpp == 0) return 1;
  const i32 width = a->GetWidth();
  const i32 height = a->GetHeight();
  // The three pictures are meant to be one size; never run past the smallest.
  const i32 w = std::min({width, b->GetWidth(), GetWidth()});
  // The map's rows stay as long as a's whatever the smallest width is: with a 640 wide and this
  // surface 320, 320 pixels are mixed a row and the map still advances by 640.
  const i32 h = std::min({height, b->GetHeight(), GetHeight()});
  blit::Mix(blit::MixRect{m_dwPixelFormat, blit::Plane{dst.Bits(), GetPitch()},
                          blit::ConstPlane{pa.Bits(), a->GetPitch()},
                          blit::ConstPlane{pb.Bits(), b->GetPitch()}, blit::ConstPlane{map, width},
                          0, w, h, g_MMX ? blit::Rule::kMmx : blit::Rule::kTable, 8, true});
  AddDirty(0, 0, width, height);
  return 0;
}

// --- CDIB ------------------------------------------------------------------------------------

void CDIB::Blt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy, i32 mode) {
  // A blit of a picture onto itself is ignored here, so no staged copy is needed, unlike in the
  // surface version.
  if (!src || src == this || !m_pBits || !src->m_pBits) return;
  BltClip c = MakeBltClip(x, y, w, h, m_nWidth, m_nHeight, sx, sy, src->m_nWidth, src->m_nHeight);
  if (!ClipBltRecord(c)) return;
  if (mode == 2) {
    // AlphaBlt does not clip, so it gets the clipped values.
    AlphaBlt(c.outDstX, c.outDstY, c.outWidth, c.outHeight, src, c.outSrcX, c.outSrcY);
    return;
  }
  CopyOrKey(plat::kFormatDib, At(m_pBits, m_nStride, c.outDstX, c.outDstY, 3),
            AtConst(src->m_pBits, src->m_nStride, c.outSrcX, c.outSrcY, 3), c.outWidth, c.outHeight,
            mode);
}

// The rectangle must already be inside both pictures and src must not be null. 1 refuses a picture
// blended onto itself; 0 covers both a finished blend and missing pixels or alpha.
u32 CDIB::AlphaBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy) {
  if (src == this) return 1;
  if (!m_pBits || !src->m_pBits || !src->m_AlphaPlane.GetPixels()) return 0;
  // The 8-byte groups of the MMX path give the same bytes as this formula, so one rule serves.
  const blit::Plane d = At(m_pBits, m_nStride, x, y, 3);
  blit::Mix(blit::MixRect{plat::kFormatDib, d, blit::ConstPlane{d.base, d.pitch},
                          AtConst(src->m_pBits, src->m_nStride, sx, sy, 3),
                          AlphaRows(src->m_AlphaPlane, sx, sy), 0, w, h, blit::Rule::kGdi, 8,
                          false});
  return 0;
}

// Unlike the surface version there is no early way out for levels 0 and 255: they go through the
// mix too, with the rule that CdibBlendRule picks, and `out` reports their rectangle.
i32* CDIB::BlendBlt(i32 out[4], CDIB* first, i32 x, i32 y, i32 w, i32 h, CDIB* second, i32 sx,
                    i32 sy, u8 level) {
  ZeroRect(out);
  if (!m_pBits || !first->m_pBits || !second->m_pBits) return out;
  BltClip c =
      MakeBltClip(x, y, w, h, m_nWidth, m_nHeight, sx, sy, second->m_nWidth, second->m_nHeight);
  if (!ClipBltRecord(c)) return out;
  StagedSource b(AtConst(second->m_pBits, second->m_nStride, c.outSrcX, c.outSrcY, 3), c.outWidth,
                 c.outHeight, 3, second == this);
  // As in the surface version, `first` is read at the destination's coordinates and must cover the
  // clipped rectangle.
  blit::Mix(blit::MixRect{plat::kFormatDib, At(m_pBits, m_nStride, c.outDstX, c.outDstY, 3),
                          AtConst(first->m_pBits, first->m_nStride, c.outDstX, c.outDstY, 3),
                          b.Plane(), blit::ConstPlane{nullptr, 0}, level, c.outWidth, c.outHeight,
                          CdibBlendRule(level), 8, false});
  // Left, top, right, bottom, the last two exclusive: a clipped x of 20 and a width of 50 give 20
  // and 70.
  out[0] = c.outDstX;
  out[1] = c.outDstY;
  out[2] = c.outDstX + c.outWidth;
  out[3] = c.outDstY + c.outHeight;
  return out;
}

// Missing pixels or a null map leave the picture unchanged without a report; a and b themselves
// must be non-null.
void CDIB::MaskBlend(CDIB* a, CDIB* b, const u8* map) {
  if (!m_pBits || !a->m_pBits || !b->m_pBits || !map) return;
  const i32 w = std::min({a->m_nWidth, b->m_nWidth, m_nWidth});
  const i32 h = std::min({a->m_nHeight, b->m_nHeight, m_nHeight});
  // The mixed area is the smallest of the three sizes, but the map is stepped by a's width, so it
  // must be laid out for a.
  blit::Mix(blit::MixRect{
      plat::kFormatDib, blit::Plane{m_pBits, m_nStride}, blit::ConstPlane{a->m_pBits, a->m_nStride},
      blit::ConstPlane{b->m_pBits, b->m_nStride}, blit::ConstPlane{map, a->m_nWidth}, 0, w, h,
      g_MMX ? blit::Rule::kMmx : blit::Rule::kTable, 24, false});
}
