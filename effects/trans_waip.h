#pragma once
// The wipe and the blind: 16-pixel strips of the screen turn from the old picture to the new one
// behind a front that sweeps along x or y. The wipe fills each strip line by line from its
// leading edge; the blind fades each strip through sixteen levels.
#include "effects/transition.h"
#include "engine/direct_draw_surface.h"

class CTransWaip : public CTransition {
 public:
  using CTransition::CTransition;

  // Axis 0 moves vertical strips along x, any other value horizontal strips along y; a non-zero
  // mode is the wipe, 0 the blind. Returns 1.
  int Start(u32 duration, i32 axis, i32 mode, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 wake);
  i32 GetTotalSteps() const { return m_nTotal; }

 protected:
  void Frame() override;
  void Finish() override;

 private:
  // Every strip behind front position p at its stage.
  void DrawFront(i32 p);
  // Strip `strip` at stage k (0-15), when it is on the screen.
  void DrawStrip(i32 strip, i32 k);

  StepTimer m_Timer;
  i32 m_nTotal = 0;
  i32 m_nLast = 0;
  i32 m_nAxis = 0;
  i32 m_nMode = 0;
  CDirectDrawSurface m_Work;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
};
