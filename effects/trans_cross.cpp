/*
 * Runs two timed fades, one between two pictures inside a rectangle and one that brightens a
 * single picture to white. In both, Frame turns the timer's steps into a level capped at 255,
 * draws for that level and ends the run when the cap is reached. Start must set the pictures and
 * the timer before Begin.
 */
#include "effects/trans_cross.h"

#include "engine/direct_draw_surface.h"

namespace {
constexpr u32 kFadeRange = 256;
constexpr u32 kLastLevel = 255;
}  // namespace

void CopyWhole(CDirectDrawSurface* target, CDirectDrawSurface* picture) {
  target->Blt(0, 0, target->GetWidth(), target->GetHeight(), picture, 0, 0, 0);
}

int CTransCross::Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
                       CDirectDrawSurface* next, i32 wake, const TransRect* rect) {
  m_Rect = rect ? *rect : TransRect{0, 0, ScreenWidth(), ScreenHeight()};
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  m_nSkipped = 0;
  m_Timer.Start(duration, kFadeRange);
  Begin(wake);
  return 1;
}

void CTransCross::Frame() {
  const u32 steps = m_Timer.Steps();
  // This copy covers the whole target even when m_Rect is smaller; the blends that follow change
  // only the rectangle.
  if (steps == 0) return CopyWhole(m_pTarget, m_pOld);
  const u32 level = m_Timer.Level(steps, kLastLevel);
  i32 out[4];
  m_pTarget->BlendBlt(out, m_pOld, m_Rect.x, m_Rect.y, m_Rect.w, m_Rect.h, m_pNew, m_Rect.x,
                      m_Rect.y, static_cast<u8>(level));
  // Finish copies the new picture over the blend just drawn, so a completed run leaves the same
  // pixels in the rectangle as a skipped one.
  if (level == kLastLevel) Finish();
}

void CTransCross::Finish() {
  m_pTarget->Blt(m_Rect.x, m_Rect.y, m_Rect.w, m_Rect.h, m_pNew, m_Rect.x, m_Rect.y, 0);
  End();
}

int CTransCross2::Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* next,
                        i32 wake, const TransRect* rect) {
  m_Rect = rect ? *rect : TransRect{0, 0, ScreenWidth(), ScreenHeight()};
  m_pTarget = target;
  m_pNew = next;
  m_Timer.Start(duration, kFadeRange);
  Begin(wake);
  return 1;
}

void CTransCross2::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pNew);
  const u32 level = m_Timer.Level(steps, kLastLevel);
  DrawWhite(static_cast<u8>(level));
  // The white picture of level 255 is already drawn, so no closing copy is needed.
  if (level == kLastLevel) End();
}

void CTransCross2::OnSkipRequest() { DrawWhite(kLastLevel); }

// Brighten leaves the dirty rectangle alone; without it the presenter would show none of the
// fade.
void CTransCross2::DrawWhite(u8 level) {
  m_pTarget->Brighten(m_pNew, level);
  m_pTarget->AddDirty(0, 0, m_pTarget->GetWidth(), m_pTarget->GetHeight());
}
