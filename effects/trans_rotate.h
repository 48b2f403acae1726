#pragma once
// The turn: the scene makes one full turn about the screen's centre, over what the screen showed.
#include "effects/transition.h"
#include "engine/direct_draw_surface.h"

class CTransRotate : public CTransition {
 public:
  using CTransition::CTransition;

  // A non-zero `turnBack` turns the other way. Returns 1.
  int Start(u32 duration, i32 turnBack, CDirectDrawSurface* target, CDirectDrawSurface* source,
            i32 wake);

 protected:
  void Frame() override;
  void Finish() override;

 private:
  StepTimer m_Timer;  // 1024 angles a turn
  i32 m_nTurnBack = 0;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pSource = nullptr;
  CDirectDrawSurface m_Work;
};
