// Colour, fill and noise operations of CDirectDrawSurface and their twins on 24-bit CDIBs. The
// pixel work is in color_ops; here are the clipping, locking and results.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"
#include "engine/pixel/blend_tables.h"
#include "engine/pixel/blit_kernels.h"
#include "engine/pixel/color_ops.h"
#include "engine/surface_lock.h"

namespace {

using colorops::Colour;

// The scratch rows of the operations below, reused from call to call (one set per thread: tests
// and tools may run several). A snowfall adds thousands of flakes a frame.
enum ScratchRow { kColourSide, kColourRow, kTinted, kColumns, kGathered, kMaskRow, kScratchRows };

// At least n elements of the row; what they hold is left from the last use.
template <typename T = u8>
T* Scratch(ScratchRow which, std::size_t n) {
  thread_local std::vector<T> rows[kScratchRows];
  if (rows[which].size() < n) rows[which].resize(n);
  return rows[which].data();
}

// The colour's side of a byte mix, Mul[colour byte][level] for every byte of n pixels; the
// fourth byte of an 8888 pixel takes Mul[level][level].
const u8* ColourSide(int bpp, const Colour& c, u8 level, i32 n) {
  u8* row = Scratch(kColourSide, static_cast<std::size_t>(n) * bpp);
  const u8 side[4] = {BlendMul(c.b, level), BlendMul(c.g, level), BlendMul(c.r, level),
                      BlendMul(level, level)};
  for (i32 i = 0; i < n; ++i) std::memcpy(row + i * bpp, side, bpp);
  return row;
}

// n pixels of one colour, for the 16-bit mixes.
const u8* ColourRow(u32 format, const Colour& c, i32 n) {
  u8* row = Scratch(kColourRow, static_cast<std::size_t>(n) * 2);
  colorops::FillRow(format, row, c, n);
  return row;
}

// Mixes w × h pixels of `src` toward the colour into `dst`: 16-bit formats each field
// (s × (256 − weight) + colour × weight) >> 8, byte formats Inv[s][level] + Mul[colour][level].
void MixTowardColour(const PixelView& dst, i32 x, i32 y, const PixelView& src, i32 sx, i32 sy,
                     i32 w, i32 h, const Colour& c, u8 level, u32 weight16) {
  if (dst.bpp == 2) {
    const u8* colour = ColourRow(dst.format, c, w);
    for (i32 j = 0; j < h; ++j) {
      blit::Mix16(blit::Row16{dst.At(x, y + j), src.At(sx, sy + j), colour, nullptr, weight16,
                              false, w, dst.format});
    }
    return;
  }
  const u8* side = ColourSide(dst.bpp, c, level, w);
  for (i32 j = 0; j < h; ++j) {
    colorops::InvAdd(
        colorops::InvAddRow{dst.At(x, y + j), src.At(sx, sy + j), side, level, w * dst.bpp});
  }
}

bool ClipFill(const PixelView& v, i32 x, i32 y, i32 w, i32 h, BltClip* c) {
  *c = MakeBltClip(x, y, w, h, v.width, v.height, 0, 0, w, h);
  return ClipBltRecord(*c) != 0;
}

void FillView(const PixelView& v, const BltClip& c, const Colour& colour) {
  if (c.outHeight <= 0) return;
  // One row filled pixel by pixel, the others copied from it.
  u8* first = v.At(c.outDstX, c.outDstY);
  colorops::FillRow(v.format, first, colour, c.outWidth);
  const std::size_t bytes = static_cast<std::size_t>(c.outWidth) * v.bpp;
  for (i32 j = 1; j < c.outHeight; ++j) std::memcpy(v.At(c.outDstX, c.outDstY + j), first, bytes);
}

// 1 nothing left, 0 drawn.
u32 FillAlphaView(const PixelView& v, i32 x, i32 y, i32 w, i32 h, u8 level, const Colour& c) {
  BltClip clip;
  if (!ClipFill(v, x, y, w, h, &clip)) return 1;
  MixTowardColour(v, clip.outDstX, clip.outDstY, v, clip.outDstX, clip.outDstY, clip.outWidth,
                  clip.outHeight, c, level, level);
  return 0;
}

// The tinted copy: each pixel of the clipped source rectangle mixed toward the colour, written
// where the source is not the transparent colour (8888 keeps the destination's fourth byte).
// False when nothing is left.
bool TintView(const PixelView& d, i32 x, i32 y, i32 w, i32 h, const PixelView& s, i32 sx, i32 sy,
              const Colour& c, u8 level, BltClip* clip) {
  *clip = MakeBltClip(x, y, w, h, d.width, d.height, sx, sy, s.width, s.height);
  if (!ClipBltRecord(*clip)) return false;
  const i32 n = clip->outWidth;
  u8* tinted = Scratch(kTinted, static_cast<std::size_t>(n) * d.bpp);
  const PixelView row{tinted, n, 1, n * d.bpp, d.format, d.bpp};
  const int copied = d.bpp == 4 ? 3 : d.bpp;
  const u32 weight16 = level == 0 ? 0 : level + 1u;
  for (i32 j = 0; j < clip->outHeight; ++j) {
    const u8* src = s.At(clip->outSrcX, clip->outSrcY + j);
    u8* dst = d.At(clip->outDstX, clip->outDstY + j);
    MixTowardColour(row, 0, 0, s, clip->outSrcX, clip->outSrcY + j, n, 1, c, level, weight16);
    for (i32 i = 0; i < n; ++i) {
      if (!colorops::IsKey(d.format, src + i * d.bpp)) {
        std::memcpy(dst + i * d.bpp, tinted + i * d.bpp, copied);
      }
    }
  }
  return true;
}

// 3 nothing left, 0 drawn.
u32 ScreenView(const PixelView& d, i32 x, i32 y, i32 w, i32 h, const PixelView& s, i32 sx, i32 sy) {
  BltClip c = MakeBltClip(x, y, w, h, d.width, d.height, sx, sy, s.width, s.height);
  if (!ClipBltRecord(c)) return 3;
  for (i32 j = 0; j < c.outHeight; ++j) {
    colorops::Screen(colorops::ScreenRow{d.format, d.At(c.outDstX, c.outDstY + j),
                                         s.At(c.outSrcX, c.outSrcY + j), c.outWidth});
  }
  return 0;
}

// The destination rectangle of a stretching add, clipped against a virtual source of w × h.
bool ClipStretch(const PixelView& d, i32 x, i32 y, i32 w, i32 h, BltClip* c) {
  if (w <= 0 || h <= 0) return false;
  *c = MakeBltClip(x, y, w, h, d.width, d.height, 0, 0, w, h);
  return ClipBltRecord(*c) != 0;
}

// The whole source stretched over the clipped destination rectangle, added with saturation;
// with a mask, destination pixels whose mask byte is 255 are left out (pixels beyond the mask's
// size are not masked).
void AddView(const PixelView& d, const BltClip& c, i32 w, i32 h, const PixelView& s,
             CPlane8* mask) {
  const u64 du = (static_cast<u64>(s.width) << 16) / static_cast<u64>(w);
  const u64 dv = (static_cast<u64>(s.height) << 16) / static_cast<u64>(h);
  const i32 n = c.outWidth;
  const std::size_t rowBytes = static_cast<std::size_t>(n) * d.bpp;
  // Source columns of the visible destination columns, the same for every row.
  i32* column = Scratch<i32>(kColumns, n);
  for (i32 i = 0; i < n; ++i) {
    column[i] = static_cast<i32>((static_cast<u64>(c.outSrcX + i) * du) >> 16);
  }
  const bool contiguous = du == 65536;
  const bool masked = mask && mask->GetPixels();
  const bool byteFormat = d.bpp != 2;
  u8* gathered = Scratch(kGathered, rowBytes);
  u8* maskRow = Scratch(kMaskRow, rowBytes);
  for (i32 j = 0; j < c.outHeight; ++j) {
    const i32 dy = c.outDstY + j;
    const i32 sy = static_cast<i32>((static_cast<u64>(c.outSrcY + j) * dv) >> 16);
    const u8* src = s.At(column[0], sy);
    if (!contiguous) {
      const u8* srow = s.Row(sy);
      for (i32 i = 0; i < n; ++i) {
        std::memcpy(gathered + i * d.bpp, srow + column[i] * d.bpp, d.bpp);
      }
      src = gathered;
    }
    const u8* m = nullptr;
    if (masked) {
      std::memset(maskRow, 0, rowBytes);
      const i32 inside = std::min(n, mask->GetWidth() - c.outDstX);
      if (dy < mask->GetHeight() && inside > 0) {
        const u8* mrow = mask->GetRow(dy) + c.outDstX;
        if (byteFormat) {
          blit::SpreadWeights(maskRow, mrow, inside, d.bpp);
        } else {
          std::memcpy(maskRow, mrow, inside);
        }
      }
      m = maskRow;
    }
    colorops::Add(
        colorops::AddRow{d.format, d.At(c.outDstX, dy), src, m, byteFormat ? n * d.bpp : n});
  }
}

// Brighten over the rows both pictures have: 16- and 32-bit formats width pixels a row, 24-bit
// every byte of the pitch.
void BrightenView(const PixelView& d, const PixelView& s, u8 add) {
  const i32 h = std::min(d.height, s.height);
  const bool bytes = d.bpp == 3;
  const i32 w = std::min(d.width, s.width);
  const i32 n = bytes ? std::min(d.pitch, s.pitch) : (d.bpp == 2 ? w : w * d.bpp);
  for (i32 j = 0; j < h; ++j) {
    colorops::Brighten(colorops::BrightenRow{d.format, d.Row(j), s.Row(j), add, n});
  }
}

void InvertView(const PixelView& v) {
  const i32 n = v.bpp == 3 ? v.pitch : v.width;
  for (i32 j = 0; j < v.height; ++j) colorops::InvertRow(v.format, v.Row(j), n);
}

}  // namespace

// --- CDirectDrawSurface ---------------------------------------------------------------------

u32 CDirectDrawSurface::FillRect(i32 x, i32 y, i32 w, i32 h, u8 r, u8 g, u8 b) {
  if (m_dwPixelFormat == 0) {
    CDIB::FillRect(x, y, w, h, b, g, r);
    return 0;
  }
  if (!m_lpDDS) return 3;
  BltClip c;
  {
    ScopedSurfaceLock lock(this);
    if (!lock.Bits()) return 1;
    const PixelView v = ViewOf(*this, lock.Bits());
    if (!ClipFill(v, x, y, w, h, &c)) return 2;
    FillView(v, c, colorops::MakeColour(m_dwPixelFormat, r, g, b));
  }
  AddDirty(c.outDstX, c.outDstY, c.outDstX + c.outWidth, c.outDstY + c.outHeight);
  return 0;
}

u32 CDirectDrawSurface::FillRectAlpha(i32 x, i32 y, i32 w, i32 h, u8 level, u8 r, u8 g, u8 b) {
  if (m_dwPixelFormat == 0) return CDIB::FillRectAlpha(x, y, w, h, level, r, g, b);
  ScopedSurfaceLock lock(this);
  if (!lock.Bits()) return 1;
  const PixelView v = ViewOf(*this, lock.Bits());
  if (v.bpp == 0) return 0;
  return FillAlphaView(v, x, y, w, h, level, colorops::MakeColour(m_dwPixelFormat, r, g, b));
}

u32 CDirectDrawSurface::FadeToColor(u8 level, u8 r, u8 g, u8 b) {
  if (m_dwPixelFormat == 0) return CDIB::FadeToColor(level, r, g, b);
  ScopedSurfaceLock lock(this);
  if (!lock.Bits()) return 1;
  const PixelView v = ViewOf(*this, lock.Bits());
  if (v.bpp == 0) return 0;
  MixTowardColour(v, 0, 0, v, 0, 0, v.width, v.height, colorops::MakeColour(v.format, r, g, b),
                  level, level);
  return 0;
}

void CDirectDrawSurface::TintBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx,
                                 i32 sy, u8 r, u8 g, u8 b, u8 level) {
  if (m_dwPixelFormat == 0) return CDIB::TintBlt(x, y, w, h, src, sx, sy, r, g, b, level);
  BltClip c;
  {
    ScopedSurfaceLock dst(this), source(src);
    const PixelView d = ViewOf(*this, dst.Bits());
    if (!dst.Bits() || !source.Bits() || d.bpp == 0) return;
    PixelView s = ViewOf(*src, source.Bits());
    s.format = d.format;
    s.bpp = d.bpp;
    if (!TintView(d, x, y, w, h, s, sx, sy, colorops::MakeColour(d.format, r, g, b), level, &c)) {
      return;
    }
  }
  AddDirty(c.outDstX, c.outDstY, c.outDstX + c.outWidth, c.outDstY + c.outHeight);
}

u32 CDirectDrawSurface::ScreenBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx,
                                  i32 sy) {
  if (m_dwPixelFormat == 0) return CDIB::ScreenBlt(x, y, w, h, src, sx, sy);
  ScopedSurfaceLock dst(this), source(src);
  if (!dst.Bits()) return 1;
  if (!source.Bits()) return 2;
  const PixelView d = ViewOf(*this, dst.Bits());
  if (d.bpp == 0) return 0;
  PixelView s = ViewOf(*src, source.Bits());
  s.format = d.format;
  s.bpp = d.bpp;
  return ScreenView(d, x, y, w, h, s, sx, sy);
}

u32 CDirectDrawSurface::AddBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src) {
  return AddBltEx(x, y, w, h, src, nullptr);
}

u32 CDirectDrawSurface::AddBltEx(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src,
                                 CPlane8* mask) {
  if (m_dwPixelFormat == 0) return CDIB::AddBlt(x, y, w, h, src, mask);
  BltClip c;
  if (!ClipStretch(PixelView{nullptr, GetWidth(), GetHeight()}, x, y, w, h, &c)) return 3;
  ScopedSurfaceLock dst(this), source(src);
  if (!dst.Bits()) return 1;
  if (!source.Bits()) return 2;
  const PixelView d = ViewOf(*this, dst.Bits());
  if (d.bpp == 0) return 0;
  PixelView s = ViewOf(*src, source.Bits());
  s.format = d.format;
  s.bpp = d.bpp;
  AddView(d, c, w, h, s, mask);
  return 0;
}

u32 CDirectDrawSurface::Brighten(CDirectDrawSurface* src, u8 add) {
  if (m_dwPixelFormat == 0) return CDIB::Brighten(src, add);
  ScopedSurfaceLock dst(this), source(src);
  if (!dst.Bits() || !source.Bits()) return 1;
  const PixelView d = ViewOf(*this, dst.Bits());
  if (d.bpp == 0) return 0;
  PixelView s = ViewOf(*src, source.Bits());
  s.format = d.format;
  BrightenView(d, s, add);
  return 0;
}

void CDirectDrawSurface::Invert() {
  if (m_dwPixelFormat == 0) return CDIB::Invert();
  ScopedSurfaceLock lock(this);
  const PixelView v = ViewOf(*this, lock.Bits());
  if (v.bits && v.bpp != 0) InvertView(v);
}

u32 CDirectDrawSurface::Noise(i32 a, i32 b, i32 c, i32 d) {
  if (m_dwPixelFormat == 0) return CDIB::Noise(a, b, c, d);
  ScopedSurfaceLock lock(this);
  if (!lock.Bits()) return 1;
  const PixelView v = ViewOf(*this, lock.Bits());
  if (v.bpp == 0) {
    g_ErrorLog.Printf("CDirectDrawSurface::Noiseで謎のピクセルフォーマットが… %d",
                      static_cast<int>(m_dwPixelFormat));
    return 0;
  }
  for (i32 j = 0; j < v.height; ++j)
    colorops::NoiseRow(v.format, v.Row(j), v.width, colorops::g_NoiseState);
  return 0;
}

// --- CDIB ------------------------------------------------------------------------------------

void CDIB::FillRect(i32 x, i32 y, i32 w, i32 h, u8 b, u8 g, u8 r) {
  const PixelView v = ViewOf(*this);
  BltClip c;
  if (!v.bits || !ClipFill(v, x, y, w, h, &c)) return;
  FillView(v, c, colorops::MakeColour(plat::kFormatDib, r, g, b));
}

u32 CDIB::FillRectAlpha(i32 x, i32 y, i32 w, i32 h, u8 level, u8 r, u8 g, u8 b) {
  const PixelView v = ViewOf(*this);
  if (!v.bits) return 1;
  return FillAlphaView(v, x, y, w, h, level, colorops::MakeColour(plat::kFormatDib, r, g, b));
}

u32 CDIB::FadeToColor(u8 level, u8 r, u8 g, u8 b) {
  const PixelView v = ViewOf(*this);
  if (!v.bits) return 1;
  MixTowardColour(v, 0, 0, v, 0, 0, v.width, v.height,
                  colorops::MakeColour(plat::kFormatDib, r, g, b), level, level);
  return 0;
}

void CDIB::TintBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy, u8 r, u8 g, u8 b,
                   u8 level) {
  const PixelView d = ViewOf(*this);
  if (!d.bits || !src || !src->GetBits()) return;
  BltClip c;
  TintView(d, x, y, w, h, ViewOf(*src), sx, sy, colorops::MakeColour(plat::kFormatDib, r, g, b),
           level, &c);
}

u32 CDIB::ScreenBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, i32 sx, i32 sy) {
  const PixelView d = ViewOf(*this);
  if (!d.bits) return 1;
  if (!src || !src->GetBits()) return 2;
  return ScreenView(d, x, y, w, h, ViewOf(*src), sx, sy);
}

u32 CDIB::AddBlt(i32 x, i32 y, i32 w, i32 h, CDIB* src, CPlane8* mask) {
  const PixelView d = ViewOf(*this);
  BltClip c;
  if (!ClipStretch(d, x, y, w, h, &c)) return 3;
  if (!d.bits) return 1;
  if (!src || !src->GetBits()) return 2;
  AddView(d, c, w, h, ViewOf(*src), mask);
  return 0;
}

u32 CDIB::Brighten(CDIB* src, u8 add) {
  const PixelView d = ViewOf(*this);
  if (!d.bits || !src || !src->GetBits()) return 1;
  BrightenView(d, ViewOf(*src), add);
  return 0;
}

void CDIB::Invert() {
  const PixelView v = ViewOf(*this);
  if (v.bits) InvertView(v);
}

u32 CDIB::Noise(i32, i32, i32, i32) {
  if (!m_pBits) return 1;
  // The picture's bytes as one run of groups of six from the first pixel (stride padding is
  // not skipped; the run ends before the last row's padding, so it stays inside the pixels).
  const u64 groups = (3 * static_cast<u64>(m_nWidth) * m_nHeight / 3) / 2;
  for (u64 k = 0; k < groups; ++k) {
    std::memset(m_pBits + 6 * k, colorops::NextNoise(colorops::g_DIBNoiseState), 6);
  }
  return 0;
}
