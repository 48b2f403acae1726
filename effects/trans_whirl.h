#pragma once
// The whirl: the old picture turns more the farther it lies from the centre while the new one
// fades in over it.
#include <array>
#include <vector>

#include "effects/transition.h"
#include "engine/direct_draw_surface.h"

class CTransWhirl : public CTransition {
 public:
  // Builds the sine and cosine tables and the distance map of the screen's blocks.
  explicit CTransWhirl(const TransitionEnv& env);

  // Returns 1.
  int Start(u32 duration, CDirectDrawSurface* target, CDirectDrawSurface* old,
            CDirectDrawSurface* next, i32 wake);
  // The old picture swirled at progress p (1024 a duration) into the work surface.
  void Swirl(u32 p);
  const CDirectDrawSurface& GetWork() const { return m_Work; }

 protected:
  void Frame() override;
  // A skip shows the new picture, as the last frame of a completed run does.
  void Finish() override;

 private:
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pOld = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
  CDirectDrawSurface m_Work;
  StepTimer m_Timer;
  std::vector<i32> m_Distance;  // of each block's top-left pixel, block rows of the screen
  i32 m_nBlockColumns = 0, m_nBlockRows = 0;
  std::vector<i32> m_Offsets;  // the sources of the row in hand, and the fetches' padding
  std::array<i32, 1024> m_Sine;
  std::array<i32, 1024> m_Cosine;
};
