/*
 * Draws a picture at a scale that runs between two values over a set time, on top of what the
 * target already showed. Prepare snapshots the target into a work surface, and each frame stamps
 * the scaled source onto it and copies the result back. The turning variant reuses this path, but
 * its last drawing happens in Finish, while the plain one has drawn it before Finish runs.
 */
#include "effects/trans_zoom.h"

#include "effects/trans_cross.h"

int CTransZoom::Start(u32 duration, float from, float to, CDirectDrawSurface* target,
                      CDirectDrawSurface* source, i32 wake) {
  if (!Prepare(duration, from, to, target, source)) return 0;
  Begin(wake);
  return 1;
}

bool CTransZoom::Prepare(u32 duration, float from, float to, CDirectDrawSurface* target,
                         CDirectDrawSurface* source) {
  // The range is checked first, so a refused start leaves the surfaces of an earlier run
  // untouched.
  if (!m_Range.Start(duration, from, to)) return false;
  m_pTarget = target;
  m_pSource = source;
  m_Work.Release();
  m_Work.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  CopyWhole(&m_Work, target);
  return true;
}

void CTransZoom::DrawScaled(float scale, u32 angle) {
  // Work pixels that map outside the source keep what they held: a shrinking picture leaves its
  // earlier, larger frames around it.
  m_Work.RotZoomBlt(0, 0, m_pSource->GetWidth() / 2, m_pSource->GetHeight() / 2, m_pSource, angle,
                    scale);
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), &m_Work, 0, 0, 0);
}

void CTransZoom::Frame() {
  const u32 steps = m_Range.Steps();
  if (steps == 0) return;
  const float value = m_Range.Value(steps);
  DrawScaled(value, 0);
  // This is an exact float comparison: the run ends only when Value returns the end scale itself.
  if (value == m_Range.To()) Finish();
}

void CTransZoom::OnSkipRequest() { DrawScaled(m_Range.To(), 0); }

void CTransZoom::Finish() {
  End();
  m_Work.Release();
}

void CTransZoomR::Frame() {
  const u32 steps = m_Range.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pSource);
  const float value = m_Range.Value(steps);
  if (value == m_Range.To()) return Finish();
  // The mask keeps the angle within 0 to 1023: a scale of 1536.7 gives 1536, then 512.
  DrawScaled(value, static_cast<u32>(static_cast<i64>(value)) & 1023);
}

void CTransZoomR::Finish() {
  // This must come before the base Finish, which releases the work surface drawn through here.
  DrawScaled(m_Range.To(), 0);
  CTransZoom::Finish();
}
