#pragma once
// The shake: the scene jumps sideways, up and down, or both, with a falling amplitude, the
// uncovered strips black, as many times as asked.
#include "effects/transition.h"

class CDirectDrawSurface;

class CTransShake : public CTransition {
 public:
  using CTransition::CTransition;

  // Mode 0 along x, 1 along y, 2 both with a random sideways sign; repeats below 1 count as 1.
  // Returns 1.
  int Start(i32 mode, i32 repeats, CDirectDrawSurface* target, CDirectDrawSurface* source,
            i32 wake);
  // The amplitude of a step: 20, 20, 15, 15, … 1, 1, then 0 at step 16.
  static i32 Amplitude(i32 step);

 protected:
  void Frame() override;

 private:
  // The source moved by (mx, my), the strips it leaves black.
  void DrawMoved(i32 mx, i32 my);

  u32 m_dwStepStart = 0;  // timeGetTime
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
  i32 m_nRepeats = 0;
  i32 m_nStep = 0;
  i32 m_nMode = 0;
  i32 m_nSign = 1;
  u32 m_dwStepMs = 45;
};
