/*
 * Fades in two phases that share one timer and one noise surface: m_nPhase picks which pair of
 * pictures Frame blends, and level 255 either moves on to the second phase or finishes. The
 * surface is created in Start and released in Finish.
 */
#include "effects/trans_noise_c.h"

#include <algorithm>

namespace {
constexpr u32 kFadeRange = 256;
constexpr u32 kLastLevel = 255;
}  // namespace

int CTransNoiseC::Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
                        CDirectDrawSurface* next, i32 wake, const TransRect* rect) {
  m_Rect = rect ? *rect : TransRect{0, 0, ScreenWidth(), ScreenHeight()};
  m_pTarget = target;
  m_pOld = old;
  m_pNew = next;
  // Each phase gets half the time, 500 for a duration of 1000; a duration of 1 would halve to 0,
  // so 1 is the least.
  m_Timer.Start(std::max<u32>(duration / 2, 1), kFadeRange);
  m_Noise.Create(ScreenWidth(), ScreenHeight(), plat::DDSCAPS_SYSTEMMEMORY);
  m_nPhase = 0;
  Begin(wake);
  return 1;
}

void CTransNoiseC::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pOld);
  const u32 level = m_Timer.Level(steps, kLastLevel);
  m_Noise.Noise(0, 0, 0, 0);
  CDirectDrawSurface* from = m_nPhase == 0 ? m_pOld : &m_Noise;
  CDirectDrawSurface* to = m_nPhase == 0 ? &m_Noise : m_pNew;
  i32 out[4];
  m_pTarget->BlendBlt(out, from, m_Rect.x, m_Rect.y, m_Rect.w, m_Rect.h, to, m_Rect.x, m_Rect.y,
                      static_cast<u8>(level));
  if (level != kLastLevel) return;
  if (m_nPhase == 1) return Finish();
  m_nPhase = 1;
  // Without a restart the level would still be 255 on the next frame, and the second phase would
  // end at once.
  m_Timer.Restart();
}

// A skipped fade ends on the new picture as a completed one does.
void CTransNoiseC::Finish() {
  m_pTarget->Blt(m_Rect.x, m_Rect.y, m_Rect.w, m_Rect.h, m_pNew, m_Rect.x, m_Rect.y, 0);
  m_Noise.Release();
  End();
}
