#include "effects/trans_image_cross.h"

#include <algorithm>

#include "effects/trans_cross.h"
#include "engine/direct_draw_surface.h"
#include "engine/pixel/blend_tables.h"
#include "engine/pixel/blit_kernels.h"

namespace {

constexpr u32 kMaskRange = 512;
constexpr u32 kLastMaskLevel = 511;

// The MMX arithmetic of the upper half: (255 × L + p × (256 − L)) >> 8, which keeps p at L 0.
void RiseToWhite(u8* dst, const u8* p, i32 n, u32 level) {
  const u16 white = static_cast<u16>(255 * level);
  const u16 keep = static_cast<u16>(256 - level);
  for (i32 i = 0; i < n; ++i) dst[i] = static_cast<u8>((white + p[i] * keep) >> 8);
}

}  // namespace

void LoadScreenPlane(CPlane8& plane, const char* name, CArcFile* archive, i32 width, i32 height) {
  plane.Free();
  plane.Create(width, height);
  CPlane8 picture;
  if (picture.LoadFromFile(name, archive) == 0) {
    plane.Blt(0, 0, picture.GetWidth(), picture.GetHeight(), &picture, 0, 0, 0);
  }
}

// --- CMaskWipe ------------------------------------------------------------------------------

void CMaskWipe::Prepare(CDirectDrawSurface* target, CDirectDrawSurface* old,
                        CDirectDrawSurface* next, u32 duration, u32 range, u32 last) {
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  m_Mask.Free();
  m_Mask.Create(ScreenWidth(), ScreenHeight());
  m_dwLast = last;
  m_Timer.Start(duration, range);
}

void CMaskWipe::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pOld);
  const u32 level = m_Timer.Level(steps, m_dwLast);
  BuildMask(level);
  m_pTarget->MaskBlend(m_pOld, m_pNew, m_Mask.GetPixels());
  if (level == m_dwLast) Finish();
}

void CMaskWipe::Finish() {
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pNew, 0, 0, 0);
  m_Mask.Free();
  FreePlanes();
  End();
}

// --- CTransImageCross ------------------------------------------------------------------------

int CTransImageCross::Start(u32 duration, const char* picture, CDirectDrawSurface* target,
                            CDirectDrawSurface* old, CDirectDrawSurface* next, i32 wake) {
  const i32 w = ScreenWidth(), h = ScreenHeight();
  LoadScreenPlane(m_MaskPicture, picture, Env().pict, w, h);
  // Both paths mix the picture with a constant plane; the table path needs one as well.
  m_White.Free();
  m_White.Create(w, h);
  m_White.Fill(255);
  m_Black.Free();
  m_Black.Create(w, h);
  // The clock starts after the loading.
  Prepare(target, old, next, duration, kMaskRange, kLastMaskLevel);
  Begin(wake);
  return 1;
}

void CTransImageCross::BuildMask(u32 level) {
  u8* dst = m_Mask.GetPixels();
  const u8* p = m_MaskPicture.GetPixels();
  if (!dst || !p || !m_White.GetPixels() || !m_Black.GetPixels()) return;
  const i32 n = m_Mask.GetWidth() * m_Mask.GetHeight();
  const bool mmx = IsMMX() != 0;
  if (level >= 256 && mmx) return RiseToWhite(dst, p, n, level - 256);
  // Black to the picture: m = mix(0, p, L); the picture to white: m = mix(p, 255, L − 256).
  const bool low = level < 256;
  blit::MixBytes(blit::ByteRow{dst, low ? m_Black.GetPixels() : p, low ? p : m_White.GetPixels(),
                               nullptr, n, mmx ? blit::Rule::kMmx : blit::Rule::kTable, 8, nullptr,
                               static_cast<u8>(low ? level : level - 256)});
}

void CTransImageCross::FreePlanes() {
  m_MaskPicture.Free();
  m_White.Free();
  m_Black.Free();
}

// --- CTransImageCross2 -----------------------------------------------------------------------

int CTransImageCross2::Start(u32 duration, const char* picture, CDirectDrawSurface* target,
                             CDirectDrawSurface* old, CDirectDrawSurface* next, i32 direction,
                             i32 wake) {
  if (direction < 0 || direction > 3) return 0;
  m_nDirection = direction;
  const i32 w = ScreenWidth(), h = ScreenHeight();
  LoadScreenPlane(m_Gradient, picture, Env().pict, w, h);
  const i32 size = direction % 2 == 0 ? w : h;
  m_nTotal = 3 * size / 8;
  const u32 total = static_cast<u32>(m_nTotal);
  Prepare(target, old, next, duration, total, total);
  Begin(wake);
  return 1;
}

void CTransImageCross2::BuildMask(u32 s) {
  const i32 w = m_Mask.GetWidth(), h = m_Mask.GetHeight();
  const bool across = m_nDirection % 2 == 0;
  const i32 size = across ? w : h;
  const i32 offset = 8 * static_cast<i32>(s);
  // The picture moves from the entering edge; `pos` is its left or top edge.
  const i32 pos = m_nDirection < 2 ? offset - size : size - offset;
  // Right of (or below) the picture while its low edge is outside the screen: 0 entering from
  // the left or the top, 255 from the right or the bottom; left of (or above) it once the low
  // edge is inside: the other value. Off the screen the whole mask takes the value of its side.
  const u8 farSide = m_nDirection < 2 ? 0 : 255;
  const u8 nearSide = 255 - farSide;
  if (pos <= -size || pos >= size) {
    m_Mask.Fill(pos < 0 ? farSide : nearSide);
    return;
  }
  if (pos < 0) {
    across ? m_Mask.FillRect(pos + size, 0, -pos, h, farSide)
           : m_Mask.FillRect(0, pos + size, w, -pos, farSide);
  } else {
    across ? m_Mask.FillRect(0, 0, pos, h, nearSide) : m_Mask.FillRect(0, 0, w, pos, nearSide);
  }
  m_Mask.Blt(across ? pos : 0, across ? 0 : pos, w, h, &m_Gradient, 0, 0, 0);
}

void CTransImageCross2::FreePlanes() { m_Gradient.Free(); }
