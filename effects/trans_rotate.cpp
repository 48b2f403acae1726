/*
 * Turns the source inside a work surface and copies the result to the target. Start seeds that
 * surface with the target's picture, which therefore shows wherever the turning source has not yet
 * reached.
 */
#include "effects/trans_rotate.h"

#include "effects/trans_cross.h"

namespace {
constexpr u32 kTurn = 1024;
constexpr u32 kLastAngle = 1023;
constexpr float kFullSize = 1024.0f;
}  // namespace

int CTransRotate::Start(u32 duration, i32 turnBack, CDirectDrawSurface* target,
                        CDirectDrawSurface* source, i32 wake) {
  m_Timer.Start(duration, kTurn);
  m_nTurnBack = turnBack != 0 ? 1 : 0;
  m_pTarget = target;
  m_pSource = source;
  Begin(wake);
  m_Work.Release();
  m_Work.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  CopyWhole(&m_Work, target);
  return 1;
}

void CTransRotate::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pSource);
  // Turning back uses 1024 - a, so a quarter turn, a = 256, becomes 768.
  const u32 a = m_Timer.Level(steps, kLastAngle);
  // Work pixels outside the turned source keep what they held.
  m_Work.RotZoomBlt(0, 0, m_pSource->GetWidth() / 2, m_pSource->GetHeight() / 2, m_pSource,
                    m_nTurnBack ? kTurn - a : a, kFullSize);
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), &m_Work, 0, 0, 0);
  if (a == kLastAngle) Finish();
}

// The last angle is one step short of a full turn, so the source is drawn upright here.
void CTransRotate::Finish() {
  m_pTarget->Blt(0, 0, ScreenWidth(), ScreenHeight(), m_pSource, 0, 0, 0);
  End();
  m_Work.Release();
}
