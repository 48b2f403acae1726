#pragma once
// A cross-fade through grey noise: the old picture fades into noise redrawn every frame, then
// the noise into the new picture, each in half the time.
#include "effects/trans_cross.h"
#include "engine/direct_draw_surface.h"

class CTransNoiseC : public CTransition {
 public:
  using CTransition::CTransition;

  // `rect` null: the whole screen. Returns 1.
  int Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 wake, const TransRect* rect);

 protected:
  void Frame() override;
  void Finish() override;

 private:
  TransRect m_Rect = {};
  StepTimer m_Timer;  // over the half duration
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
  CDirectDrawSurface m_Noise;
  i32 m_nPhase = 0;  // 0 old to noise, 1 noise to new
};
