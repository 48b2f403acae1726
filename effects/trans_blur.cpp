/*
 * Builds a trailing zoom from four bitmaps, and holds the bitmap helpers that the other blur uses
 * too. Start refuses a bad range before any bitmap is made, Frame zooms the kept source and mixes
 * it into the accumulated picture, and Finish frees all four.
 */
#include "effects/trans_blur.h"

#include "effects/trans_cross.h"
#include "engine/direct_draw_surface.h"

void MakeBitmaps(std::span<CDIB> bitmaps, i32 w, i32 h, CDirectDrawSurface* source) {
  for (CDIB& b : bitmaps) {
    b.Destroy();
    b.CreateBlank(w, h, 1, 24);
    if (source) b.CopyFromSurface(source);
  }
}

void ReleaseBitmaps(std::span<CDIB> bitmaps) {
  for (CDIB& b : bitmaps) b.Destroy();
}

int CTransBlur::Start(u32 duration, float from, float to, CDirectDrawSurface* target,
                      CDirectDrawSurface* source, i32 level, i32 spin, i32 wake) {
  m_pTarget = target;
  m_pSource = source;
  if (!m_Range.Start(duration, from, to)) return 0;
  m_nPhase = 0;
  MakeBitmaps(m_Bitmaps, ScreenWidth(), ScreenHeight(), nullptr);
  m_Bitmaps[kD].CopyFromSurface(source);
  // Phase 0 reads A as the accumulated picture, so the first mix needs the source there.
  m_Bitmaps[kA].CopyFromSurface(source);
  m_nSpin = spin;
  m_nLevel = level;
  Begin(wake);
  return 1;
}

void CTransBlur::Frame() {
  const u32 steps = m_Range.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pSource);
  const float value = m_Range.Value(steps);
  if (value == m_Range.To()) return Finish();
  // The angle follows the scale, not the time: 1024 gives 0 and 1280 gives 256, a quarter turn.
  const u32 angle = m_nSpin ? static_cast<u32>(static_cast<i64>(value)) & 1023 : 0;
  CDIB& d = m_Bitmaps[kD];
  CDIB& c = m_Bitmaps[kC];
  c.RotZoomBlt(0, 0, d.GetWidth() / 2, d.GetHeight() / 2, &d, angle, value);
  // accumulated := accumulated × (255 − level) / 255 + zoomed × level / 255, into the other one
  CDIB& from = m_Bitmaps[m_nPhase == 0 ? kA : kB];
  CDIB& into = m_Bitmaps[m_nPhase == 0 ? kB : kA];
  i32 out[4];
  // The cast keeps the low eight bits, so level must be 0 to 255. At 51 a new frame gets one
  // fifth, and each later mix leaves four fifths of that.
  into.BlendBlt(out, &from, 0, 0, c.GetWidth(), c.GetHeight(), &c, 0, 0, static_cast<u8>(m_nLevel));
  m_pTarget->CopyFromDIB(&into);
  m_nPhase ^= 1;
}

// The last mixed frame stays on the target.
void CTransBlur::Finish() {
  ReleaseBitmaps(m_Bitmaps);
  End();
}
